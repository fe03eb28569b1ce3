/*
 * Drives one shop slot's overlays and preview as taps and the panel's calls arrive. A tap reaches
 * SelectItem, which does nothing until UnlockItem has set isUnlocked; it then clears the panel's
 * selection, marks this slot and equips the skin through PlayerStats. HighLight is the flash of
 * the buying walk and hides itself by a timed call.
 */
#include "screens/SkinItemButton.h"

#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "screens/PlayerStats.h"
#include "screens/SkinPanel.h"

void SkinItemButton::Awake() {
    if (auto* button = gameObject().getComponent<engine::Button>()) button->addListener(*this, [this] { SelectItem(); });
}

const std::string& SkinItemButton::skinName() const {
    // Gives the returned reference an empty string that outlives the call when there is no
    // preview.
    static const std::string kNone;
    const engine::GameObject* preview = item.get();
    return preview != nullptr ? preview->name() : kNone;
}

void SkinItemButton::SelectItem() {
    if (!isUnlocked) return;
    // Clears this slot too, so it has to run before selectBG is shown below.
    if (SkinPanel* panel = skinPanel.get()) panel->DeSelectAll();
    engine::setShown(lockBg, false);
    engine::setShown(selectBG, true);
    engine::setShown(item, true);
    if (PlayerStats* stats = PlayerStats::Instance()) stats->EquipSkin(skinName());
}

void SkinItemButton::Deselect() { engine::setShown(selectBG, false); }

void SkinItemButton::UnlockItem() {
    isUnlocked = true;
    engine::setShown(lockBg, false);
    engine::setShown(item, true);
}

void SkinItemButton::HighLight(float seconds) {
    engine::setShown(hightLightBg, true);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("SkinSelect", 1.0F);
    engine::Runtime::current().routines().invoke(*this, seconds, [this] { DeactiveHighLight(); });
}

void SkinItemButton::DeactiveHighLight() { engine::setShown(hightLightBg, false); }
