/*
 * Answers every load request with AD_LOAD_FAIL and refuses every show, noting kSwitchedOff as the
 * reason for a failed load. Requests arrive through the load methods of AdsBase, which queue the
 * callback first, so the attempt made here can drain it at once.
 */
#include "ads/AdsDisabled.h"

namespace zentro::sdk {

void AdsDisabled::tryLoadBanner(int type) {
    dicBanner[type == 0 ? 0 : 1].lastError = kSwitchedOff;
    answer(cbBanner, AD_State::AD_LOAD_FAIL);
}

bool AdsDisabled::showBanner(int /*type*/, int /*pos*/, AdCallBack cb) {
    call(cb, AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsDisabled::hideBanner(int type) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    slot.isBNShow = false;
    slot.isBNHide = true;
    slot.isShowing = false;
}

void AdsDisabled::destroyBanner(int type) {
    BannerType& slot = dicBanner[type == 0 ? 0 : 1];
    slot.isBNShow = false;
    slot.isBNloaded = false;
    slot.isShowing = false;
}

void AdsDisabled::tryLoadFull(bool isOpenAds) {
    LoadSlot& slot = fullSlot(isOpenAds);
    slot.loading = false;
    slot.lastError = kSwitchedOff;
    answer(slot.waiting, AD_State::AD_LOAD_FAIL);
}

// The refusal is the return value alone and the callback is not called, whereas showBanner also
// answers its callback.
bool AdsDisabled::showFull(bool /*isOpenAds*/, AdCallBack /*cb*/) { return false; }

void AdsDisabled::tryloadGift() {
    gift_.loading = false;
    gift_.lastError = kSwitchedOff;
    answer(gift_.waiting, AD_State::AD_LOAD_FAIL);
}

bool AdsDisabled::showGift(AdCallBack /*cb*/) { return false; }

}  // namespace zentro::sdk
