/*
 * Loads and shows interstitials, rewarded videos and banners by SDK ad id, and turns the SDK's
 * events into states for the caller's callbacks. A failed interstitial or banner load is retried
 * from its event handler, which calls the matching try method again until the attempts run out; a
 * rewarded load is settled by a timed poll of availability instead. For full-screen ads, the id
 * last loaded and the id on screen are kept apart, so a replacement can load during a show without
 * disturbing it.
 */
#include "ads/AdsIron.h"

#include "engine/Runtime.h"

namespace zentro::sdk {

void AdsIron::tryLoadBanner(int /*type*/) {
    BannerType& slot = dicBanner[0];
    // onBannerEvent counts the failures and calls back here. With toTryLoad at 2 and the count
    // starting at 0, the first failure starts a second load and the second failure ends in
    // AD_LOAD_FAIL.
    if (BNTryLoad >= toTryLoad) {
        slot.isBNLoading = false;
        answer(cbBanner, AD_State::AD_LOAD_FAIL);
        return;
    }
    slot.isBNLoading = true;
    slot.isBNloaded = false;
    slot.isShowing = false;
    if (slot.banner != 0) sdk().destroy(slot.banner);
    slot.banner = sdk().load(AdFormat::Banner);
    sdk().placeBanner(slot.banner, slot.posBanner == 0);
}

bool AdsIron::showBanner(int /*type*/, int pos, AdCallBack cb) {
    BannerType& slot = dicBanner[0];
    // The wish is recorded before the load check because onBannerEvent reads it: a banner that
    // arrives later appears by itself, unless hideBanner has cleared the wish meanwhile.
    slot.isBNShow = true;
    if (!slot.isBNloaded) {
        slot.posBanner = pos;
        loadBanner(0, std::move(cb));
        return false;
    }
    if (!slot.isShowing) {
        sdk().setBannerVisible(slot.banner, true);
        slot.isShowing = true;
    }
    return true;
}

void AdsIron::hideBanner(int /*type*/) {
    BannerType& slot = dicBanner[0];
    slot.isBNShow = false;
    slot.isShowing = false;
    if (slot.banner != 0) sdk().setBannerVisible(slot.banner, false);
}

// With the flag cleared, the next showBanner goes through a load, and tryLoadBanner destroys the
// old ad before asking for a new one.
void AdsIron::destroyBanner(int /*type*/) { dicBanner[0].isBNloaded = false; }

void AdsIron::tryLoadFull(bool /*isOpenAds*/) {
    if (!beginAttempt(full_)) return;
    // The ad on screen stays until it closes, or its close would never be heard.
    if (full_.ad != 0 && full_.ad != fullShowing_) sdk().destroy(full_.ad);
    full_.ad = sdk().load(AdFormat::Interstitial);
}

bool AdsIron::getFullLoaded(bool /*isOpenads*/) const { return full_.loaded; }

bool AdsIron::showFull(bool isOpenAds, AdCallBack cb) {
    cbFullShow = nullptr;
    if (!getFullLoaded(isOpenAds)) return false;
    full_.tries = 0;
    // One loaded ad serves one show, so it stops counting as loaded as soon as it is used.
    full_.loaded = false;
    cbFullShow = std::move(cb);
    // Opened, ShowFailed and Closed are matched against this id, so it is set before the SDK is
    // told to show.
    fullShowing_ = full_.ad;
    sdk().show(full_.ad);
    return true;
}

bool AdsIron::rewardedAvailable() const { return rewardedAd_ != 0 && sdk().isLoaded(rewardedAd_); }

void AdsIron::tryloadGift() {
    if (!beginAttempt(gift_)) return;
    // The SDK fetches rewarded videos by itself; this asks it for one when it holds none.
    if (!rewardedAvailable() && !rewardedPending_) {
        if (rewardedAd_ != 0 && rewardedAd_ != giftShowing_) sdk().destroy(rewardedAd_);
        rewardedAd_ = sdk().load(AdFormat::Rewarded);
        rewardedPending_ = true;
    }
    // A new attempt replaces the running poll; otherwise two chains of checks would answer the
    // same waiting requests.
    engine::Runtime::current().routines().stop(giftPoll_);
    giftPoll_ = 0;
    checkGift(1);
}

void AdsIron::checkGift(int check) {
    giftPoll_ = 0;
    const bool available = rewardedAvailable();
    // Check 1 runs at once. Check 6, at 2.5 s, still schedules another; at check 7 the test 7 < 7
    // fails and the result is final.
    if (!available && check < kGiftChecks) {
        // The delayed call goes through a handle, so it does nothing if the adapter is gone by
        // then.
        const engine::Handle<AdsIron> self(this);
        giftPoll_ = engine::Runtime::current().routines().invoke(*this, kGiftPollSeconds, [self, check] {
            if (AdsIron* adapter = self.get()) adapter->checkGift(check + 1);
        });
        return;
    }
    gift_.loading = false;
    if (available) {
        gift_.lastError.clear();
    } else {
        gift_.lastError = kNoFill;
    }
    if (gift_.waiting.empty()) return;
    gift_.loaded = available;
    answer(gift_.waiting, available ? AD_State::AD_LOAD_OK : AD_State::AD_LOAD_FAIL);
}

// The SDK is asked as well as the flag, so a video that arrives after the poll gave up can still
// be shown.
bool AdsIron::getGiftLoaded() const { return gift_.loaded || rewardedAvailable(); }

bool AdsIron::showGift(AdCallBack cb) {
    if (!getGiftLoaded()) return false;
    gift_.loaded = false;
    isRewardCom = false;
    cbGiftShow = std::move(cb);
    giftShowing_ = rewardedAd_;
    sdk().show(rewardedAd_);
    return true;
}

void AdsIron::onFullEvent(const Event& event) {
    // An event from an ad that has since been replaced must not settle the current load.
    const bool current = full_.ad == event.ad;
    switch (event.kind) {
        case EventKind::Loaded:
            if (current && full_.loading) loadSucceeded(full_);
            break;
        case EventKind::LoadFailed:
            if (!current || !full_.loading) break;
            attemptFailed(full_, kNoFill);
            tryLoadFull(isSplash);
            break;
        case EventKind::Opened:
            if (event.ad == fullShowing_) call(cbFullShow, AD_State::AD_SHOW);
            break;
        case EventKind::ShowFailed:
        case EventKind::Closed: {
            if (event.ad != fullShowing_) break;
            // Cleared before the callback runs, so a repeated close of the same ad no longer
            // matches and is not reported twice.
            fullShowing_ = 0;
            sdk().destroy(event.ad);
            forgetAd(full_, event.ad);
            const AdCallBack cb = take(cbFullShow);
            if (event.kind == EventKind::ShowFailed) {
                full_.lastError = kShowFailed;
                // A failed show with no callback ends here without onFullClose; a normal close
                // reaches onFullClose even when there is no callback.
                if (!cb) break;
                cb(AD_State::AD_SHOW_FAIL);
            } else {
                call(cb, AD_State::AD_CLOSE);
            }
            onFullClose();
            break;
        }
        case EventKind::Rewarded: break;
    }
}

void AdsIron::onGiftEvent(const Event& event) {
    if (event.ad != rewardedAd_ && event.ad != giftShowing_) return;
    switch (event.kind) {
        case EventKind::Loaded:
        case EventKind::LoadFailed:
            // Availability changed; the poll, if one runs, reports it to the waiting requests.
            if (event.ad != rewardedAd_) break;
            // The SDK has answered, so the next tryloadGift may ask for a video again.
            rewardedPending_ = false;
            gift_.tries = 0;
            gift_.loaded = event.kind == EventKind::Loaded;
            if (gift_.loaded) gift_.lastError.clear();
            break;
        case EventKind::Opened: break;
        case EventKind::Rewarded:
            if (event.ad == giftShowing_) isRewardCom = true;
            break;
        case EventKind::ShowFailed:
        case EventKind::Closed: {
            if (event.ad != giftShowing_) break;
            giftShowing_ = 0;
            sdk().destroy(event.ad);
            // If a replacement was loaded during the show, rewardedAd_ already holds its id, and
            // its state must survive this close.
            if (rewardedAd_ == event.ad) {
                rewardedAd_ = 0;
                gift_.loaded = false;
                gift_.tries = 0;
            }
            if (event.kind == EventKind::ShowFailed) gift_.lastError = kShowFailed;
            // The result is copied before the flag is reset, because a callback that starts
            // another show resets the flag too. A reward followed by Closed gives AD_REWARD_OK
            // then AD_CLOSE; a reward followed by ShowFailed still gives AD_REWARD_FAIL.
            const bool earned = event.kind == EventKind::Closed && isRewardCom;
            isRewardCom = false;
            const AdCallBack cb = take(cbGiftShow);
            if (event.kind == EventKind::ShowFailed && !cb) break;
            call(cb, earned ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL);
            call(cb, event.kind == EventKind::Closed ? AD_State::AD_CLOSE : AD_State::AD_SHOW_FAIL);
            onGiftClose();
            break;
        }
    }
}

void AdsIron::onBannerEvent(const Event& event) {
    BannerType& slot = dicBanner[0];
    if (slot.banner != event.ad) return;
    if (event.kind == EventKind::Loaded) {
        slot.isBNloaded = true;
        slot.isBNHasLoaded = true;
        slot.isBNLoading = false;
        slot.lastError.clear();
        BNTryLoad = 0;
        slot.isShowing = slot.isBNShow;
        sdk().setBannerVisible(slot.banner, slot.isShowing);
        answer(cbBanner, AD_State::AD_LOAD_OK);
    } else if (event.kind == EventKind::LoadFailed) {
        // A failure reported after this banner has loaded leaves it in place and starts no retry.
        if (slot.isBNloaded) return;
        slot.isBNLoading = false;
        slot.lastError = kNoFill;
        ++BNTryLoad;
        tryLoadBanner(0);
    }
}

}  // namespace zentro::sdk
