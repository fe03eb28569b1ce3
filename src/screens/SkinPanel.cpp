/*
 * Runs the skin shop: it shows one page of slots at a time, marks the owned and worn skins, and
 * sells a locked skin by a flashing walk over the page. Opening the shop rebuilds this state from
 * PlayerStats and the saved worn skin. UnlockRandom checks the gold and starts the UnlockItem
 * routine, which picks the slot and takes the payment at its end. While that routine runs, buying_
 * blocks page changes and a second purchase.
 */
#include "screens/SkinPanel.h"

#include "ads/AdsHelper.h"
#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/SkinItemButton.h"

// Collects the slots afresh from the page's children, in child order. A page number out of range
// or an unset container gives an empty list, so callers need no check of their own.
std::vector<SkinItemButton*> SkinPanel::slotsOf(int page) const {
    std::vector<SkinItemButton*> slots;
    if (page < 0 || page >= static_cast<int>(pages.size())) return slots;
    const engine::GameObject* container = pages[static_cast<std::size_t>(page)].get();
    if (container == nullptr) return slots;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        if (auto* slot = container->child(i).getComponent<SkinItemButton>()) slots.push_back(slot);
    }
    return slots;
}

std::vector<SkinItemButton*> SkinPanel::allSlots() const {
    std::vector<SkinItemButton*> all;
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        const std::vector<SkinItemButton*> page = slotsOf(p);
        all.insert(all.end(), page.begin(), page.end());
    }
    return all;
}

void SkinPanel::SetPrice(int coins) {
    const engine::Button* button = btnUnlock.get();
    // Each level of the button's hierarchy is checked before it is entered, so a button built
    // differently just keeps its old text.
    if (button == nullptr || button->gameObject().childCount() < 1) return;
    const engine::GameObject& face = button->gameObject().child(0);
    if (face.childCount() < 2) return;
    if (auto* text = face.child(1).getComponent<engine::Text>()) text->text = std::to_string(coins);
}

void SkinPanel::OnEnable() {
    // A walk stopped by closing the shop bought nothing; the shop opens ready for a new one.
    buying_ = false;
    currentPage = 0;
    ResetPage();
    ResetTab();
    if (!pages.empty()) engine::setShown(pages[0], true);
    if (!tabBtn.empty()) {
        if (engine::Image* tab = tabBtn[0].get()) tab->color = tabSelectColor;
    }
    SetPrice(PagePrice(0));
    // Ownership has to be loaded first: CheckPage counts isUnlocked, and SelectCurrentOutFit goes
    // through SelectItem, which ignores locked slots.
    LoadSkinOwned();
    CheckPage();
    SelectCurrentOutFit();
}

// Matches owned names against the preview names on all pages, not just the shown one. It only
// unlocks; a slot already unlocked is not locked again here.
void SkinPanel::LoadSkinOwned() {
    const PlayerStats* stats = PlayerStats::Instance();
    if (stats == nullptr) return;
    const std::vector<SkinItemButton*> slots = allSlots();
    for (const std::string& name : stats->listSkinOwned) {
        for (SkinItemButton* slot : slots) {
            if (slot->skinName() == name) slot->UnlockItem();
        }
    }
}

void SkinPanel::CheckPage() {
    const std::vector<SkinItemButton*> slots = slotsOf(currentPage);
    std::size_t unlocked = 0;
    for (const SkinItemButton* slot : slots) unlocked += slot->isUnlocked ? 1 : 0;
    // With 9 slots, 8 unlocked keeps the buy button and 9 hides it. A page without slots also
    // hides it, as 0 is not below 0.
    if (engine::Button* button = btnUnlock.get()) button->gameObject().setActive(unlocked < slots.size());
}

void SkinPanel::SelectCurrentOutFit() {
    DeSelectAll();
    // A copy, so the name compared stays the same while SelectItem equips a skin inside the loop.
    const std::string worn = PrefsUtil::CurrentSkinUse;
    for (SkinItemButton* slot : allSlots()) {
        if (slot->skinName() == worn) slot->SelectItem();
    }
}

void SkinPanel::DeSelectAll() {
    for (SkinItemButton* slot : allSlots()) slot->Deselect();
}

void SkinPanel::ResetPage() {
    for (const auto& page : pages) engine::setShown(page, false);
}

void SkinPanel::ResetTab() {
    for (const auto& tab : tabBtn) {
        if (engine::Image* image = tab.get()) image->color = tabNormalColor;
    }
}

void SkinPanel::SelectPage(int index) {
    // Changing page is refused during a walk, which would otherwise go on flashing slots of a
    // hidden page.
    if (index < 0 || index >= static_cast<int>(pages.size()) || buying_) return;
    currentPage = index;
    ResetPage();
    ResetTab();
    SetPrice(PagePrice(index));
    engine::setShown(pages[static_cast<std::size_t>(index)], true);
    // There may be fewer tabs than pages; such a page still opens, with no tab coloured.
    if (index < static_cast<int>(tabBtn.size())) {
        if (engine::Image* tab = tabBtn[static_cast<std::size_t>(index)].get()) tab->color = tabSelectColor;
    }
    CheckPage();
}

void SkinPanel::UnlockRandom() {
    // Only checks that the gold is enough. It is spent when the walk ends, so a walk cut short
    // costs nothing.
    if (buying_ || GameRes::Gold < PagePrice(currentPage)) return;
    buying_ = true;
    engine::Runtime::current().routines().start(*this, UnlockItem());
}

engine::Routine SkinPanel::UnlockItem() {
    const std::vector<SkinItemButton*> slots = slotsOf(currentPage);
    // Remembers the page the walk started on, so that the price charged at the end is that page's.
    const int page = currentPage;
    // The upper bound is exclusive, hence the + 1: a walk has 10 to 19 steps.
    const int walk = engine::Runtime::current().random().range(kMinWalk, kMaxWalk + 1);
    engine::Handle<SkinItemButton> chosen;
    std::size_t i = 0;
    // Steps go round the page from its first slot, and owned slots use up a step without flashing
    // or waiting. With 9 slots and 12 steps the walk visits 0 to 8, then 0, 1 and 2; slot 2 is
    // bought if it is locked, otherwise the last locked slot before it.
    for (int steps = 0; steps < walk && !slots.empty(); ++steps) {
        SkinItemButton* slot = slots[i];
        if (!slot->isUnlocked) {
            // Overwritten at each locked slot, so the last one to flash is the one bought.
            chosen = engine::Handle<SkinItemButton>(*slot);
            slot->HighLight(kFlashSeconds);
            co_await engine::WaitSeconds{kFlashSeconds};
        }
        i = (i + 1) % slots.size();
    }
    // Cleared before the early return below, so a walk that found nothing does not leave the shop
    // blocked.
    buying_ = false;
    SkinItemButton* bought = chosen.get();
    // Only a page with every skin owned has nothing to flash, and its buy button is hidden.
    if (bought == nullptr) co_return;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("UnlockSkin", 1.0F);
    // Must precede SelectItem, which returns at once for a locked slot.
    bought->UnlockItem();
    bought->SelectItem();
    if (PlayerStats* stats = PlayerStats::Instance()) {
        stats->SpendGold(PagePrice(page), "BuySkin");
        const std::string name = bought->skinName();
        stats->UnlockSkin(name);
        stats->EquipSkin(name);
    }
    CheckPage();
}

void SkinPanel::WatchAdsToGetGold() {
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr) return;
    // The callback captures nothing of the panel, so the coins are paid even if the shop has
    // closed by the time the video answers.
    ads->showGift(kVideoPlacement, [](zentro::sdk::AD_State state) {
        if (state != zentro::sdk::AD_State::AD_REWARD_OK) return;
        if (PlayerStats* stats = PlayerStats::Instance()) stats->AddGold(kVideoCoins, "WatchAdsShopSkin");
    });
}
