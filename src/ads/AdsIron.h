#pragma once

#include "ads/NetworkAdsBase.h"

namespace zentro::sdk {

// The ironSource mediation adapter. The SDK keeps one interstitial, which serves the open-app ad
// too; rewarded videos are not loaded on request but become available, so a rewarded load polls
// the availability at once and every 0.5 s, answering AD_LOAD_FAIL at the seventh check (3 s).
// Banners use slot 0 only. States its callers see: interstitial AD_SHOW then AD_CLOSE, or
// AD_SHOW_FAIL; rewarded AD_REWARD_OK or AD_REWARD_FAIL then AD_CLOSE, or AD_REWARD_FAIL then
// AD_SHOW_FAIL.
class AdsIron : public NetworkAdsBase {
public:
    static constexpr float kGiftPollSeconds = 0.5F;
    static constexpr int kGiftChecks = 7;

    AdsIron(const Settings& settings, const NetworkSettings& network) : NetworkAdsBase(settings, network) {}

    std::string getname() const override { return "iron"; }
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
    // The SDK hears of every pause and resume of the app.
    void OnApplicationPause(bool paused) override { sdk().onApplicationPause(paused); }

private:
    // The ads this adapter put on screen; events of any other ad are not about its show.
    std::uint64_t fullShowing_ = 0;
    std::uint64_t giftShowing_ = 0;
    bool rewardedAvailable() const;
    void checkGift(int check);
    void onFullEvent(const Event& event) override;
    void onGiftEvent(const Event& event) override;
    void onBannerEvent(const Event& event) override;

    std::uint64_t rewardedAd_ = 0;
    std::uint64_t giftPoll_ = 0;
    bool rewardedPending_ = false;  // the SDK was asked for a rewarded video and has not answered
};

}  // namespace zentro::sdk
