#pragma once

#include "ads/AD_State.h"
#include "ads/AdsBase.h"
#include "ads/ObjectAdsCf.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Button;
}

namespace zentro::sdk {

// The one entry point through which the game asks for ads: interstitials ("full"), rewarded
// videos ("gift") and the banner. It holds the pacing rules of the region in force, the daily
// quotas, the spacing of interstitials, and the waterfalls that pick a network adapter per format.
// Callers never see an adapter; they get the adapter's states through their callback, and a
// request that cannot be served now answers false / -1 / -2 at once and never calls back.
// It lives on a scene object that survives scene loads; a second copy destroys itself at start-up.
// Main thread only.
class AdsHelper final : public engine::Component {
public:
    // Scene-set values. With no adapter slot filled, the facade makes the game's standard set on
    // child objects: AdMob under keys 0 and 10, ironSource under 3, the disabled networks under
    // 1, 2, 4, 5 and 6.
    struct Settings {
        engine::Handle<AdsBase> adsAdmob, adsAdmobLower, adsFb, adsOther, adsIron, adsStart, adsVungle, adsApplovinMax;
        bool isFullLoadStart = true;
        bool isGiftLoadStart = true;
        bool isFullLoadWhenClose = true;
        bool isGiftLoadWhenClose = true;
        // The desktop build answers for the Android release it stands in for.
        int deviceApiLevel = 34;
        // Default open-app ad kind: 0 the platform's own open-app ad, else an interstitial through
        // this facade. The desktop has no open-app ad of its own.
        int typeShowAnd = 1;
    };

    enum class Pacing { Allowed, Refused, TooSoon };
    // Where the configuration in force came from: the game's own defaults, what an earlier launch
    // stored, or the region table the remote configuration handed over in this run.
    enum class ConfigSource { BuiltIn, Stored, Remote };
    static const char* configSourceName(ConfigSource source);

    struct CalendarDate {
        int year = 0;
        int month = 0;
        int day = 0;
        auto operator<=>(const CalendarDate&) const = default;
    };

    static constexpr int kNoAdsMinutes = 240;
    static constexpr int LowPoint4LogVipAds = 15;
    static constexpr int StepPoint4LogVipAds = 5;

    AdsHelper() = default;
    explicit AdsHelper(Settings settings) : settings_(std::move(settings)) {}

    // The facade the scene made first; null until then. A lookup never makes one, so asking
    // whether ads exist starts no network.
    static AdsHelper* Instance();

    void Awake() override;
    void Start() override;

    // True when an interstitial was started; on false the callback is never called.
    bool showFull(bool isSplash, int level, const std::string& showWhere, bool ischecknumover, AdCallBack cb);
    // Whether a rewarded video can be shown now; `isAll` asks the fallback networks too.
    bool isGift4Show(bool isAll);
    // 0 started, -1 not allowed now, -2 none ready; on a negative answer `cb` is never called.
    int showGift(const std::string& showWhere, AdCallBack cb);
    // `cb` gets exactly one AD_LOAD_OK or AD_LOAD_FAIL.
    void loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover, AdCallBack cb);
    // `cb` hears only of failure: one AD_LOAD_FAIL once every network failed. A network that
    // loads, or today's quota used up, ends the request without a word.
    void loadGift4ThisTurn(AdCallBack cb);
    bool isFull4Show(bool isOpenAds, bool isAll);

    // Wants the banner of slot `type` at `location` (0 top); false when refused at once.
    bool showBanner(int type, int location);
    void hideBanner(int type);
    // Puts the house banner on a button of the caller's: clicking opens its link, once its picture
    // has arrived.
    void showMyBanner(engine::Button* mybanner);
    void destroyBanner(int type);
    // Natives always go through the adapter under key 0; each step uses up one list entry.
    void showNative(const AdRect& pos);
    void hideNative();
    // Where the native ad on screen is; none when no network shows one.
    std::optional<AdRect> nativeOnScreen();

    void configWithRegion();
    void reinit();
    void setStartTimeNoAds();
    bool isNoAdsTime() const;
    void setTimeShowFull();

    // Called by the adapters when a full-screen ad has gone.
    void onFullClose();
    void onGiftClose();

    // A full-screen ad is up: the game pauses, falls silent and draws the ad screen.
    bool isFullScreenAdShowing();
    const Settings& settings() const { return settings_; }
    // The viewer closes the ad on screen before its end; a rewarded video then pays nothing.
    void closeAdEarly();
    // The network showing the full-screen ad; null when none is up.
    SimulatedAdNetwork* fullScreenAdNetwork();

    // The rules as pure functions.
    static int spacingForLevel(const ObjectAdsCf& config, int level);
    static Pacing checkShowFull(const ObjectAdsCf& config, bool isSplash, int level, int countLeft, std::int64_t nowMs,
                                std::int64_t lastShowMs);
    static Pacing checkShowGift(const ObjectAdsCf& config, int countLeft, std::int64_t nowMs, std::int64_t lastShowMs);
    // With nothing stored (0) the window is closed.
    static bool noAdsWindowOpen(std::int64_t nowMs, int startMinutes);
    // The milestone reached with `points`, or 0 below the threshold.
    static int milestoneFor(int points);
    static std::string milestoneEventName(int milestone);
    static CalendarDate localDate(std::int64_t utcMs);
    struct HouseBanner {
        std::string image;
        std::string link;
    };
    // "picture;link", at least 6 characters and two non-empty parts, or nothing.
    static std::optional<HouseBanner> parseHouseBanner(std::string_view text);

    // Interstitials and rewarded videos still allowed today. They are refilled at start-up only:
    // a run that spans midnight keeps counting down until the next start.
    int countFullShowOfDay() const { return countFullShowOfDay_; }
    int countGiftShowOfDay() const { return countGiftShowOfDay_; }

    using AdapterList = std::vector<engine::Handle<AdsBase>>;
    using RegionTable = std::map<std::string, ObjectAdsCf>;

    // The region table; the remote configuration replaces its content, then switches region.
    const RegionTable& adsConfigAllRegion() const { return adsConfigAllRegion_; }
    void setAdsConfigAllRegion(RegionTable table) {
        adsConfigAllRegion_ = std::move(table);
        tableFromRemote_ = true;
    }
    // The configuration in force.
    const ObjectAdsCf& currConfig() const { return currConfig_; }
    ConfigSource configSource() const { return configSource_; }

    // What the ad layer is doing, for those who look at it (tests, an inspector); none of it is
    // theirs to change.
    const std::map<int, engine::Handle<AdsBase>>& listAds() const { return listAds_; }
    // When the last interstitial / rewarded video was started, UTC milliseconds.
    std::int64_t tFullShow() const { return tFullShow_; }
    std::int64_t tGiftShow() const { return tGiftShow_; }
    // Counted interstitial requests since the last interstitial shown.
    int deltaloverCountFull() const { return deltaloverCountFull_; }
    const AdapterList& listStepShowFullCircle() const { return listStepShowFullCircle_; }
    const AdapterList& listStepShowFullRe() const { return listStepShowFullRe_; }
    const AdapterList& listStepShowGiftCircle() const { return listStepShowGiftCircle_; }
    const AdapterList& listStepShowGiftRe() const { return listStepShowGiftRe_; }
    const AdapterList& listStepShowBNCircle() const { return listStepShowBNCircle_; }
    const AdapterList& listStepShowBNRe() const { return listStepShowBNRe_; }
    const AdapterList& listStepShowNative() const { return listStepShowNative_; }
    // The rotating positions: where the next search of each rotation list starts.
    int idxFullShowCircle() const { return idxFullShowCircle_; }
    int idxGiftShowCircle() const { return idxGiftShowCircle_; }
    int idxBNShowCircle() const { return idxBNShowCircle_; }
    // A banner is wanted, of slot `typeBn` at `bnLocation` (0 top).
    bool isShowBanner() const { return isShowBanner_; }
    int typeBn() const { return typeBn_; }
    int bnLocation() const { return bnLocation_; }
    // Kept for the adapters; no decision here reads them.
    int typeBnShowing() const { return typeBnShowing_; }
    int currBannerShow() const { return currBannerShow_; }
    // -1 once a network banner has loaded or shown; the house banner is filled only while >= 0.
    int stateMybanner() const { return stateMybanner_; }
    const std::string& imgBanner() const { return imgBanner_; }
    const std::string& actionBanner() const { return actionBanner_; }
    // A native is wanted, at `posNative`.
    bool isShowNatie() const { return isShowNatie_; }
    const AdRect& posNative() const { return posNative_; }

private:
    void registerAdapters();
    void createStandardAdapters();
    // Refills today's quotas when the stored calendar date is earlier than today.
    void checkTotalShowGiftFull();
    void subCountShowFull();
    void subCountShowGift();
    void checkLogVipAds();
    void initListBN();
    void readHouseBanner();
    void initListFull();
    void initListGift();
    void initListNative();
    void showNativeStep();
    void showBNCircle(int type);
    static void fillList(AdapterList& out, const std::vector<int>& keys, const std::map<int, engine::Handle<AdsBase>>& registry);

    Settings settings_;
    std::map<int, engine::Handle<AdsBase>> listAds_;
    RegionTable adsConfigAllRegion_;
    ObjectAdsCf currConfig_{"default"};
    ConfigSource configSource_ = ConfigSource::BuiltIn;
    bool tableFromRemote_ = false;
    int countFullShowOfDay_ = 0;
    int countGiftShowOfDay_ = 0;
    std::int64_t tFullShow_ = 0;
    std::int64_t tGiftShow_ = 0;
    // 100 at launch, so the first counted request after a launch passes the count.
    int deltaloverCountFull_ = 100;
    // Set before every search: a not-ready rotation adapter is asked to load on the way.
    bool fullIsloadWhenErr_ = false;
    bool giftIsloadWhenErr_ = false;
    AdapterList listStepShowFullCircle_, listStepShowFullRe_;
    AdapterList listStepShowGiftCircle_, listStepShowGiftRe_;
    AdapterList listStepShowBNCircle_, listStepShowBNRe_;
    AdapterList listStepShowNative_;
    int idxFullShowCircle_ = 0;
    int idxGiftShowCircle_ = 0;
    int idxBNShowCircle_ = 0;
    // The banner waterfall's cursor: index and list (0 rotation, 1 fallback), attempts left.
    int idxBNLoad_ = 0;
    int stepBNLoad_ = 0;
    int countBNLoad_ = 0;
    bool isShowBanner_ = false;
    int typeBn_ = -1;
    int typeBnShowing_ = -1;
    int currBannerShow_ = -1;
    int bnLocation_ = 0;
    int stateMybanner_ = 0;
    std::string imgBanner_;
    std::string actionBanner_;
    AdRect posNative_;
    bool isShowNatie_ = false;
    int idxNative_ = 0;
    std::uint64_t bannerRun_ = 0;
};

}  // namespace zentro::sdk
