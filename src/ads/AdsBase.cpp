/*
 * Implements the load bookkeeping that the network adapters share. A load call queues its
 * callback, then answers at once if an ad is held, leaves a running load to answer, or hands over
 * to the adapter's own attempt method. The adapter reports back through beginAttempt,
 * attemptFailed and loadSucceeded, which update the slot and drain its waiters.
 */
#include "ads/AdsBase.h"

#include "ads/AdsHelper.h"

#include <utility>

namespace zentro::sdk {

AdsBase::AdsBase(const Settings& settings) : adsType(settings.adsType), ids(settings) {
    appId = ids.android_app_id;
    bannerId = ids.android_bn_id;
    nativeId = ids.android_native_id;
    splashId = ids.android_splash_id;
    fullId = ids.android_full_id;
    giftId = ids.android_gift_id;
    dicBanner[0] = BannerType{};
    dicBanner[1] = BannerType{};
}

void AdsBase::Awake() { InitAds(); }

AdsBase::LoadSlot& AdsBase::fullSlot(bool /*isOpenAds*/) { return full_; }

void AdsBase::loadBanner(int type, AdCallBack cb) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    if (cb) cbBanner.push_back(std::move(cb));
    if (slot.isBNloaded) {
        answer(cbBanner, AD_State::AD_LOAD_OK);
        return;
    }
    if (slot.isBNLoading) return;
    BNTryLoad = 0;
    tryLoadBanner(type);
}

bool AdsBase::showBanner(int /*type*/, const AdRect& /*poscustom*/, AdCallBack cb) {
    call(cb, AD_State::AD_LOAD_FAIL);
    return false;
}

bool AdsBase::showNative(const AdRect& /*pos*/, AdCallBack cb) {
    call(cb, AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsBase::loadFull(bool isOpenAds, AdCallBack cb) {
    LoadSlot& slot = fullSlot(isOpenAds);
    if (cb) slot.waiting.push_back(std::move(cb));
    if (slot.loaded) {
        answer(slot.waiting, AD_State::AD_LOAD_OK);
        return;
    }
    if (slot.loading) return;
    slot.tries = 0;
    // Remembered because isFullLoading and FullTryLoad report on the slot that this flag selects.
    isSplash = isOpenAds;
    tryLoadFull(isOpenAds);
}

void AdsBase::loadGift(AdCallBack cb) {
    if (cb) gift_.waiting.push_back(std::move(cb));
    if (gift_.loaded) {
        answer(gift_.waiting, AD_State::AD_LOAD_OK);
        return;
    }
    if (gift_.loading) return;
    gift_.tries = 0;
    tryloadGift();
}

void AdsBase::onFullClose() {
    if (AdsHelper* helper = advhelper.get()) helper->onFullClose();
}

void AdsBase::onGiftClose() {
    if (AdsHelper* helper = advhelper.get()) helper->onGiftClose();
}

// With toTryLoad at 2, tries of 0 and 1 let an attempt start and 2 ends the request. The count
// then stays at the limit until a new load call resets it.
bool AdsBase::beginAttempt(LoadSlot& slot) {
    if (slot.tries >= toTryLoad) {
        slot.loading = false;
        answer(slot.waiting, AD_State::AD_LOAD_FAIL);
        return false;
    }
    slot.loading = true;
    slot.loaded = false;
    return true;
}

// The waiters stay queued here; they are answered by a later success or by beginAttempt when the
// budget runs out.
void AdsBase::attemptFailed(LoadSlot& slot, const char* why) {
    slot.loading = false;
    slot.loaded = false;
    ++slot.tries;
    slot.lastError = why;
}

void AdsBase::loadSucceeded(LoadSlot& slot) {
    slot.lastError.clear();
    slot.tries = 0;
    slot.loading = false;
    slot.loaded = true;
    answer(slot.waiting, AD_State::AD_LOAD_OK);
}

void AdsBase::forgetAd(LoadSlot& slot, std::uint64_t ad) {
    if (slot.ad != ad) return;
    slot.ad = 0;
    slot.loading = false;
    slot.loaded = false;
    slot.tries = 0;
}

void AdsBase::answer(std::vector<AdCallBack>& waiting, AD_State state) {
    // Moved out first: a callback may start the next load of the same format.
    std::vector<AdCallBack> now = std::move(waiting);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before callbacks can add new waiters.
    waiting.clear();
    for (const AdCallBack& cb : now) call(cb, state);
}

void AdsBase::call(const AdCallBack& cb, AD_State state) {
    if (cb) cb(state);
}

AdCallBack AdsBase::take(AdCallBack& cb) {
    AdCallBack out = std::move(cb);
    cb = nullptr;
    return out;
}

}  // namespace zentro::sdk
