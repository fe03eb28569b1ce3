#pragma once

#include "ads/MyAdsAdmob.h"
#include "ads/NetworkAdsBase.h"

#include <memory>

namespace zentro::sdk {

// The AdMob adapter. It loads the open-app ad from its own unit apart from the interstitial, so
// each has its own load state; banners use slot 0 (standard, smart or adaptive) and slot 1
// (medium rectangle). States its callers see: interstitial AD_CLOSE; rewarded AD_SHOW, then
// AD_REWARD_OK or AD_REWARD_FAIL, then AD_CLOSE; a failed show AD_SHOW_FAIL (interstitial) or
// AD_REWARD_FAIL, AD_SHOW_FAIL (rewarded). Natives go through the platform side's native bridge,
// made on first use, which answers AD_LOAD_OK or AD_LOAD_FAIL. Every load request registers the
// app settings' test device.
class AdsAdmod : public NetworkAdsBase {
public:
    AdsAdmod(const Settings& settings, const NetworkSettings& network) : NetworkAdsBase(settings, network) {}

    // The size a banner of slot `type` is loaded at: slot 1 the medium rectangle; slot 0 by
    // `typeSize`, 0 the standard banner, 1 the smart one, anything else the adaptive one as wide as
    // the safe area (the screen when the safe area reports no width) in density-independent pixels.
    static SimulatedAdNetwork::AdSize bannerSizeFor(int type, int typeSize, float safeAreaWidth, float screenWidth,
                                                    float displayScale);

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
    bool showNative(const AdRect& pos, AdCallBack cb) override;
    void hideNative() override;
    std::optional<AdRect> nativeOnScreen() const override;

    // The network's objects: the banner views of slots 0 and 1, the interstitial, the open-app ad
    // and the rewarded ad (0 when there is none), and the native bridge (null before first use).
    std::uint64_t banner() const { return bannerOf(0); }
    std::uint64_t bannerRect() const { return bannerOf(1); }
    std::uint64_t full() const { return full_.ad; }
    std::uint64_t openAds() const { return openAds_.ad; }
    std::uint64_t gift() const { return gift_.ad; }
    const plugin::Android::MyAdsAdmob* mynative() const { return mynative_.get(); }

protected:
    LoadSlot& fullSlot(bool isOpenAds) override { return isOpenAds ? openAds_ : full_; }

private:
    // The ads this adapter put on screen; events of any other ad are not about its show.
    std::uint64_t fullShowing_ = 0;
    std::uint64_t giftShowing_ = 0;
    void onFullEvent(const Event& event) override;
    void onGiftEvent(const Event& event) override;
    void onBannerEvent(const Event& event) override;
    void onNativeEvent(const Event& event) override;
    bool fullLoadedNow(bool isOpenads) const;
    std::uint64_t bannerOf(int key) const;
    std::uint64_t request(AdFormat format);

    LoadSlot openAds_;
    std::unique_ptr<plugin::Android::MyAdsAdmob> mynative_;
    AdCallBack cbNative;
};

}  // namespace zentro::sdk
