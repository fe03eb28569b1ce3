#pragma once

#include "ads/AdsBase.h"

namespace zentro::sdk {

// A network switched off in this game: it follows the load state machine, but every attempt fails
// at once without reaching any SDK, nothing is ever loaded and nothing is ever shown.
class AdsDisabled : public AdsBase {
public:
    explicit AdsDisabled(const Settings& settings) : AdsBase(settings) {}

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
    bool getFullLoaded(bool /*isOpenads*/) const override { return false; }
    bool getGiftLoaded() const override { return false; }
};

}  // namespace zentro::sdk
