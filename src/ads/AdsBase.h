#pragma once

#include "ads/AD_State.h"
#include "ads/BannerType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zentro::sdk {

class AdsHelper;
class SimulatedAdNetwork;

// Screen rectangle of a native ad or a custom-placed banner, in pixels.
struct AdRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const AdRect&) const = default;
};

// Base of every ad network adapter. It holds the per-format load state the facade queries and the
// one load state machine all adapters share:
//   load request: the callback joins the waiters; an ad already loaded answers AD_LOAD_OK at once;
//                 a load already running is left to answer; otherwise the attempt counter restarts
//                 and one attempt is made;
//   attempt:      with toTryLoad attempts used, every waiter gets AD_LOAD_FAIL; else the network
//                 is asked;
//   success:      every waiter gets AD_LOAD_OK; failure: another attempt.
// Every load request is therefore answered exactly once. Adapters override the attempts and turn
// their network's events into states; all of that runs on the main thread.
class AdsBase : public engine::Component {
public:
    // Scene-set values. The desktop build stands in for the Android one, so the Android set of
    // identifiers is the one in effect.
    struct Settings {
        int adsType = 0;
        std::string android_app_id, android_bn_id, android_native_id, android_splash_id, android_full_id, android_gift_id;
        std::string ios_app_id, ios_bn_id, ios_native_id, ios_splash_id, ios_full_id, ios_gift_id;
    };

    // Load state of one format (or, on AdMob, of the open-app ad apart from the interstitial).
    struct LoadSlot {
        bool loading = false;
        bool loaded = false;
        int tries = 0;
        std::uint64_t ad = 0;  // the network's ad object; 0 when none
        std::vector<AdCallBack> waiting;
        // Why the last load attempt or show of this format failed; cleared once one loads.
        std::string lastError;
    };

    // The reasons an adapter gives for a failure, as an inspector of the ad layer shows them.
    static constexpr const char* kNoFill = "no fill";
    static constexpr const char* kShowFailed = "show failed";
    static constexpr const char* kSwitchedOff = "network switched off";

    explicit AdsBase(const Settings& settings);

    void Awake() override;

    virtual std::string getname() const = 0;
    virtual void tryLoadBanner(int type) = 0;
    virtual void loadBanner(int type, AdCallBack cb);
    virtual bool showBanner(int type, int pos, AdCallBack cb) = 0;
    virtual bool showBanner(int type, const AdRect& poscustom, AdCallBack cb);
    virtual void hideBanner(int type) = 0;
    virtual void destroyBanner(int type) = 0;
    virtual void tryLoadNative() {}
    virtual void loadNative(AdCallBack /*cb*/) {}
    virtual bool showNative(const AdRect& pos, AdCallBack cb);
    virtual void hideNative() {}
    virtual void tryLoadFull(bool isOpenAds) = 0;
    virtual void loadFull(bool isOpenAds, AdCallBack cb);
    virtual bool showFull(bool isOpenAds, AdCallBack cb) = 0;
    virtual void tryloadGift() = 0;
    virtual void loadGift(AdCallBack cb);
    virtual bool showGift(AdCallBack cb) = 0;
    virtual void InitAds() = 0;
    virtual bool getFullLoaded(bool isOpenads) const { return isOpenads ? isOpenAdsLoaded() : isFullLoaded(); }
    virtual bool getGiftLoaded() const { return isGiftLoaded(); }

    // The simulated network behind the adapter; null for adapters that never reach one.
    virtual SimulatedAdNetwork* network() { return nullptr; }
    // Where the native ad this adapter put up is on screen; none while it shows none.
    virtual std::optional<AdRect> nativeOnScreen() const { return std::nullopt; }

    void onFullClose();
    void onGiftClose();

    bool isFullLoading() const { return fullSlotView(isSplash).loading; }
    bool isFullLoaded() const { return fullSlotView(false).loaded; }
    bool isOpenAdsLoaded() const { return fullSlotView(true).loaded; }
    bool isGiftLoading() const { return gift_.loading; }
    bool isGiftLoaded() const { return gift_.loaded; }
    int FullTryLoad() const { return fullSlotView(isSplash).tries; }
    int GiftTryLoad() const { return gift_.tries; }
    // The load state of the interstitial (or open-app ad) and of the rewarded video, to look at.
    const LoadSlot& fullState(bool isOpenAds) const { return fullSlotView(isOpenAds); }
    const LoadSlot& giftState() const { return gift_; }

    engine::Handle<AdsHelper> advhelper;
    int toTryLoad = 2;
    int adsType = 0;
    Settings ids;
    std::string appId, bannerId, nativeId, splashId, fullId, giftId;
    bool isuse = false;
    int BNTryLoad = 0;
    std::map<int, BannerType> dicBanner;
    std::vector<AdCallBack> cbBanner;  // waiting banner load requests
    bool isSplash = false;
    bool fullOpenAdsLoad = false;
    bool fullOpenAdsShow = false;
    bool isRewardCom = false;
    AdCallBack cbFullShow;
    AdCallBack cbGiftShow;

protected:
    // The interstitial slot serving `isOpenAds`: one shared slot unless the network loads the
    // open-app ad on its own.
    virtual LoadSlot& fullSlot(bool isOpenAds);
    const LoadSlot& fullSlotView(bool isOpenAds) const { return const_cast<AdsBase*>(this)->fullSlot(isOpenAds); }

    // False (with every waiter answered AD_LOAD_FAIL) once the budget is used; otherwise the slot
    // is marked loading and the caller asks the network.
    bool beginAttempt(LoadSlot& slot);
    void loadSucceeded(LoadSlot& slot);
    // The network answered an attempt with a failure; the caller makes the next one.
    static void attemptFailed(LoadSlot& slot, const char* why);
    // A shown ad is gone. The slot is reset only while it still names that ad: a load started
    // during the show keeps its state.
    static void forgetAd(LoadSlot& slot, std::uint64_t ad);
    static void answer(std::vector<AdCallBack>& waiting, AD_State state);
    static void call(const AdCallBack& cb, AD_State state);
    // Takes the show callback out before calling it, so that a callback starting the next show
    // keeps its own.
    static AdCallBack take(AdCallBack& cb);

    LoadSlot full_;
    LoadSlot gift_;
};

}  // namespace zentro::sdk
