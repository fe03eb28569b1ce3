#pragma once

#include "ads/NetworkAdsBase.h"

namespace zentro::sdk {

// The AdMob adapter. It loads the open-app ad from its own unit apart from the interstitial, so
// each has its own load state; banners use slot 0 (standard, smart or adaptive) and slot 1
// (medium rectangle). States its callers see: interstitial AD_CLOSE; rewarded AD_SHOW, then
// AD_REWARD_OK or AD_REWARD_FAIL, then AD_CLOSE; a failed show AD_SHOW_FAIL (interstitial) or
// AD_REWARD_FAIL, AD_SHOW_FAIL (rewarded). Natives need the Android-side native bridge, which the
// desktop build has not got, so they answer AD_LOAD_FAIL as the base does.
class AdsAdmod : public NetworkAdsBase {
public:
    AdsAdmod(const Settings& settings, const NetworkSettings& network) : NetworkAdsBase(settings, network) {}

    std::string getname() const override { return "adsmob"; }
    void tryLoadBanner(int type) override;
    bool showBanner(int type, int pos, AdCallBack cb) override;
    using AdsBase::showBanner;
    void hideBanner(int type) override;
    void destroyBanner(int type) override;
    void tryLoadFull(bool isOpenAds) override;
    bool showFull(bool isOpenAds, AdCallBack cb) override;
    void tryloadGift() override;
    bool showGift(AdCallBack cb) override;
    void InitAds() override {}
    bool getFullLoaded(bool isOpenads) const override;
    bool getGiftLoaded() const override;

    std::uint64_t banner = 0;
    std::uint64_t bannerRect = 0;

protected:
    LoadSlot& fullSlot(bool isOpenAds) override { return isOpenAds ? openAds_ : full_; }

private:
    // The ads this adapter put on screen; events of any other ad are not about its show.
    std::uint64_t fullShowing_ = 0;
    std::uint64_t giftShowing_ = 0;
    void onFullEvent(const Event& event) override;
    void onGiftEvent(const Event& event) override;
    void onBannerEvent(const Event& event) override;
    bool fullLoadedNow(bool isOpenads) const;

    LoadSlot openAds_;
};

}  // namespace zentro::sdk
