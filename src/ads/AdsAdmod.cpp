/*
 * Requests banners, interstitials, rewarded ads and native ads from the simulated network and
 * turns its later events into AD_State answers for the callers. A load stores the new ad's id in a
 * slot, and an event counts only if its id still matches, so answers for replaced ads fall away.
 * Failed banner, interstitial and rewarded loads go back through the function that started them
 * until the attempt limit ends the chain. Showing an interstitial or rewarded ad also copies its
 * id to a separate showing field, which lets the slot take a new ad while the old one is still on
 * screen.
 */
#include "ads/AdsAdmod.h"

#include "engine/Runtime.h"
#include "services/AppConfig.h"

namespace zentro::sdk {

// Type 0 picks its size by typeSize, and any other type gets the fixed rectangle. The last case
// converts pixels to density-independent units and drops the fraction: a safe area of 1080 at
// scale 2.5 gives {432, 0}. A safe area of zero or less falls back to the screen width.
SimulatedAdNetwork::AdSize AdsAdmod::bannerSizeFor(int type, int typeSize, float safeAreaWidth, float screenWidth,
                                                   float displayScale) {
    if (type != 0) return {300, 250};
    if (typeSize == 0) return {320, 50};
    // The smart banner spans the screen; the network picks its height.
    if (typeSize == 1) return {0, 0};
    const float width = safeAreaWidth > 0.0F ? safeAreaWidth : screenWidth;
    // A device that reports no scale is taken at one pixel per unit rather than divided by zero.
    const float scale = displayScale > 0.0F ? displayScale : 1.0F;
    return {static_cast<int>(width / scale), 0};
}

std::uint64_t AdsAdmod::request(AdFormat format) { return sdk().load(format, AppConfig::current().admobTestDevice); }

// Looks up with find rather than the index operator, so asking about an unknown key adds no slot.
// 0 means there is no banner.
std::uint64_t AdsAdmod::bannerOf(int key) const {
    const auto it = dicBanner.find(key);
    return it != dicBanner.end() ? it->second.banner : 0;
}

// Both banner slots share the BNTryLoad count. onBannerEvent raises it on each failure and calls
// back here, so with toTryLoad at 3 and a count starting from 0, the third failure leads to
// AD_LOAD_FAIL instead of a fourth request.
void AdsAdmod::tryLoadBanner(int type) {
    const int key = type == 0 ? 0 : 1;
    BannerType& slot = dicBanner[key];
    if (BNTryLoad >= toTryLoad) {
        slot.isBNLoading = false;
        answer(cbBanner, AD_State::AD_LOAD_FAIL);
        return;
    }
    // The old banner has to go before its id is overwritten below, as the slot holds the id needed
    // to destroy it.
    if (slot.banner != 0) {
        sdk().setBannerVisible(slot.banner, false);
        sdk().destroy(slot.banner);
        slot.banner = 0;
    }
    slot.isBNLoading = true;
    slot.isBNloaded = false;
    slot.isShowing = false;
    slot.banner = request(AdFormat::Banner);
    sdk().placeBanner(slot.banner, slot.posBanner == 0);
    // A desktop window has no cut-outs, so its safe area is its whole width, and its pixels are
    // the density-independent unit.
    const auto width = static_cast<float>(engine::Runtime::current().canvas().windowSize().x);
    sdk().sizeBanner(slot.banner, bannerSizeFor(key, slot.typeSize, width, width, 1.0F));
}

// True means the banner was already loaded and cb has heard AD_SHOW. False is not a failure: the
// request went on to loadBanner, and since isBNShow is already set, onBannerEvent makes the banner
// visible once it loads.
bool AdsAdmod::showBanner(int type, int pos, AdCallBack cb) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    slot.isBNShow = true;
    if (slot.isBNloaded && slot.banner != 0) {
        slot.isBNHide = false;
        sdk().setBannerVisible(slot.banner, true);
        slot.isShowing = true;
        call(cb, AD_State::AD_SHOW);
        return true;
    }
    slot.posBanner = pos;
    loadBanner(type, std::move(cb));
    return false;
}

// Clearing isBNShow matters even with nothing loaded, because a banner still loading then arrives
// hidden. A loaded one is kept, so showBanner can bring it back without a new request.
void AdsAdmod::hideBanner(int type) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    slot.isBNShow = false;
    if (slot.isBNloaded && slot.banner != 0) {
        sdk().setBannerVisible(slot.banner, false);
        slot.isBNHide = true;
        slot.isShowing = false;
    }
}

// With the id back at 0, a late event for the destroyed banner no longer matches the slot.
// isBNShow is left as it was.
void AdsAdmod::destroyBanner(int type) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    if (slot.banner != 0) {
        sdk().setBannerVisible(slot.banner, false);
        sdk().destroy(slot.banner);
    }
    slot.banner = 0;
    slot.isBNloaded = false;
    slot.isBNLoading = false;
    slot.isShowing = false;
}

void AdsAdmod::tryLoadFull(bool isOpenAds) {
    LoadSlot& slot = fullSlot(isOpenAds);
    if (!beginAttempt(slot)) return;
    // The ad on screen stays until it closes, or its close would never be heard.
    if (slot.ad != 0 && slot.ad != fullShowing_) sdk().destroy(slot.ad);
    fullOpenAdsLoad = isOpenAds;
    slot.ad = request(AdFormat::Interstitial);
}

// Either the slot's own flag or the network's answer is enough, so an ad counts as ready even
// before its Loaded event has been handled here.
bool AdsAdmod::fullLoadedNow(bool isOpenads) const {
    const LoadSlot& slot = fullSlotView(isOpenads);
    return slot.loaded || (slot.ad != 0 && sdk().isLoaded(slot.ad));
}

bool AdsAdmod::getFullLoaded(bool isOpenads) const { return fullLoadedNow(isOpenads); }

// When no ad is ready this returns false, cb is not called and the earlier callback is already
// dropped.
bool AdsAdmod::showFull(bool isOpenAds, AdCallBack cb) {
    cbFullShow = nullptr;
    if (!getFullLoaded(isOpenAds)) return false;
    LoadSlot& slot = fullSlot(isOpenAds);
    slot.tries = 0;
    slot.loaded = false;
    fullOpenAdsShow = isOpenAds;
    cbFullShow = std::move(cb);
    // Set before show, so that an event raised during that call would already match.
    fullShowing_ = slot.ad;
    sdk().show(slot.ad);
    return true;
}

void AdsAdmod::tryloadGift() {
    if (!beginAttempt(gift_)) return;
    if (gift_.ad != 0 && gift_.ad != giftShowing_) sdk().destroy(gift_.ad);
    gift_.ad = request(AdFormat::Rewarded);
}

bool AdsAdmod::getGiftLoaded() const { return gift_.loaded || (gift_.ad != 0 && sdk().isLoaded(gift_.ad)); }

bool AdsAdmod::showGift(AdCallBack cb) {
    cbGiftShow = nullptr;
    if (!getGiftLoaded()) return false;
    gift_.loaded = false;
    // Cleared for each show, so a reward earned in an earlier one cannot count for this ad.
    isRewardCom = false;
    cbGiftShow = std::move(cb);
    giftShowing_ = gift_.ad;
    sdk().show(gift_.ad);
    return true;
}

// Load events are matched to a slot, but show events are matched to fullShowing_, since the slot
// may hold a newer ad by the time the shown one closes.
void AdsAdmod::onFullEvent(const Event& event) {
    const bool forOpenAds = openAds_.ad == event.ad;
    LoadSlot* slot = forOpenAds ? &openAds_ : (full_.ad == event.ad ? &full_ : nullptr);
    switch (event.kind) {
        case EventKind::Loaded:
            if (slot != nullptr && slot->loading) loadSucceeded(*slot);
            break;
        case EventKind::LoadFailed:
            // An answer for an ad object replaced since is stale.
            if (slot == nullptr || !slot->loading) break;
            attemptFailed(*slot, kNoFill);
            tryLoadFull(forOpenAds);
            break;
        case EventKind::Opened:
            // An interstitial's callback hears nothing on opening; it is called once the ad closes
            // or fails to show.
            if (event.ad == fullShowing_) fullSlot(fullOpenAdsShow).tries = 0;
            break;
        case EventKind::ShowFailed:
        case EventKind::Closed: {
            if (event.ad != fullShowing_) break;
            // The showing id, the ad and the stored callback are all dealt with before cb runs, so
            // a callback that starts another load or show is not undone by this cleanup. A
            // repeated close of the same ad no longer matches.
            fullShowing_ = 0;
            sdk().destroy(event.ad);
            forgetAd(full_, event.ad);
            forgetAd(openAds_, event.ad);
            const AdCallBack cb = take(cbFullShow);
            if (event.kind == EventKind::ShowFailed) {
                fullSlot(fullOpenAdsShow).lastError = kShowFailed;
                call(cb, AD_State::AD_SHOW_FAIL);
            } else {
                call(cb, AD_State::AD_CLOSE);
            }
            onFullClose();
            break;
        }
        case EventKind::Rewarded: break;
    }
}

void AdsAdmod::onGiftEvent(const Event& event) {
    const bool current = gift_.ad == event.ad;
    switch (event.kind) {
        case EventKind::Loaded:
            if (current && gift_.loading) loadSucceeded(gift_);
            break;
        case EventKind::LoadFailed:
            if (!current || !gift_.loading) break;
            attemptFailed(gift_, kNoFill);
            tryloadGift();
            break;
        case EventKind::Opened:
            if (event.ad != giftShowing_) break;
            gift_.tries = 0;
            // Called in place rather than taken, because the same callback is needed again when
            // the ad closes.
            call(cbGiftShow, AD_State::AD_SHOW);
            break;
        case EventKind::Rewarded:
            // The reward is only noted here and is reported when the ad closes.
            if (event.ad == giftShowing_) isRewardCom = true;
            break;
        case EventKind::ShowFailed:
        case EventKind::Closed: {
            if (event.ad != giftShowing_) break;
            giftShowing_ = 0;
            sdk().destroy(event.ad);
            forgetAd(gift_, event.ad);
            if (event.kind == EventKind::ShowFailed) gift_.lastError = kShowFailed;
            // The callback hears two states, reward first. Rewarded then Closed gives AD_REWARD_OK
            // and AD_CLOSE, Closed alone gives AD_REWARD_FAIL and AD_CLOSE, and a failed show
            // gives AD_REWARD_FAIL and AD_SHOW_FAIL.
            const bool earned = event.kind == EventKind::Closed && isRewardCom;
            isRewardCom = false;
            const AdCallBack cb = take(cbGiftShow);
            call(cb, earned ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL);
            call(cb, event.kind == EventKind::Closed ? AD_State::AD_CLOSE : AD_State::AD_SHOW_FAIL);
            onGiftClose();
            break;
        }
    }
}

void AdsAdmod::onBannerEvent(const Event& event) {
    // An empty slot also holds 0, hence the test against 0. Anything that is not slot 1's banner
    // falls to slot 0, and the check below drops it if it is not that one's either.
    const int key = dicBanner[1].banner == event.ad && event.ad != 0 ? 1 : 0;
    BannerType& slot = dicBanner[key];
    if (slot.banner != event.ad) return;
    if (event.kind == EventKind::Loaded) {
        slot.isBNloaded = true;
        slot.isBNHasLoaded = true;
        slot.isBNLoading = false;
        slot.lastError.clear();
        BNTryLoad = 0;
        // Visibility follows the latest showBanner or hideBanner call, which may have come while
        // the banner was loading.
        if (slot.isBNShow) {
            slot.isBNHide = false;
            slot.isShowing = true;
        } else {
            slot.isBNHide = true;
            slot.isShowing = false;
        }
        sdk().setBannerVisible(slot.banner, slot.isShowing);
        answer(cbBanner, AD_State::AD_LOAD_OK);
    } else if (event.kind == EventKind::LoadFailed) {
        slot.isBNLoading = false;
        slot.lastError = kNoFill;
        ++BNTryLoad;
        tryLoadBanner(key);
    }
}

bool AdsAdmod::showNative(const AdRect& pos, AdCallBack cb) {
    if (!mynative_) {
        // The bridge belongs to this adapter and hears of natives only from its network events.
        mynative_ = std::make_unique<plugin::Android::MyAdsAdmob>(
            sdk(), plugin::Android::MyAdsAdmob::Listener{[this] { call(take(cbNative), AD_State::AD_LOAD_OK); },
                                                         [this] { call(take(cbNative), AD_State::AD_LOAD_FAIL); }});
    }
    // Stored before the request so that an answer given during the call finds it. The listeners
    // take it out when they answer, so each callback hears one result. The true returned below
    // says only that the request was made.
    cbNative = std::move(cb);
    mynative_->showNative(nativeId, pos.x, pos.y, pos.width, pos.height);
    return true;
}

void AdsAdmod::hideNative() {
    if (mynative_) mynative_->hideNative();
}

// Empty until the first showNative, which is what creates the bridge.
std::optional<AdRect> AdsAdmod::nativeOnScreen() const { return mynative_ ? mynative_->shown() : std::nullopt; }

void AdsAdmod::onNativeEvent(const Event& event) {
    if (mynative_) mynative_->onNetworkEvent(event);
}

}  // namespace zentro::sdk
