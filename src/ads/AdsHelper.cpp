/*
 * Decides whether an ad may be loaded or shown and which network adapter serves it, following the
 * config of the current region. Awake claims the single instance, registers the adapters by key
 * and loads the config; Start then builds the adapter lists of each format, and a region change
 * rebuilds them. A full-screen show passes its pacing check and takes the first adapter that holds
 * a loaded ad. Preloads and banners walk a rotation list and then a fallback list, with each
 * failure callback driving the next step. Quotas and show counts persist through PrefsUtil.
 */
#include "ads/AdsHelper.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/GameHelper.h"
#include "services/ImageLoader.h"

#include "ads/AdsAdmod.h"
#include "ads/AdsApplovinMax.h"
#include "ads/AdsFb.h"
#include "ads/AdsIron.h"
#include "ads/AdsOther.h"
#include "ads/AdsStart.h"
#include "ads/AdsVungle.h"
#include "core/SoleInstance.h"
#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "telemetry/AdjustHelper.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/LogEventApi.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <utility>

namespace zentro::sdk {

namespace {

void call(const AdCallBack& cb, AD_State state) {
    if (cb) cb(state);
}

// Wraps a rotating position that a shorter list left past its end.
void clampCircle(int& idx, const AdsHelper::AdapterList& circle) {
    // An empty list also yields 0, so callers must still check the size before indexing.
    if (idx >= static_cast<int>(circle.size()) || idx < 0) idx = 0;
}

// Walks the rotation list from the rotating position (each entry once), asking the adapters that
// are not ready to load when `loadWhenErr`, then the fallback list from its start.
template <class Ready, class Load>
AdsBase* findReady(const AdsHelper::AdapterList& circle, const AdsHelper::AdapterList& re, int& idx, bool loadWhenErr,
                   Ready ready, Load load) {
    const int n = static_cast<int>(circle.size());
    for (int k = 0; k < n; ++k) {
        clampCircle(idx, circle);
        AdsBase* adapter = circle[idx].get();
        // The position moves on before the adapter is tested, so the next show starts after the
        // one picked here. With three adapters and idx 2, the order is 2, 0, 1; if 0 is ready, idx
        // is left at 1.
        idx = idx + 1 >= n ? 0 : idx + 1;
        if (adapter == nullptr) continue;
        if (ready(*adapter)) return adapter;
        if (loadWhenErr) load(*adapter);
    }
    // Fallback adapters are only checked here, not asked to load.
    for (const auto& handle : re) {
        AdsBase* adapter = handle.get();
        if (adapter != nullptr && ready(*adapter)) return adapter;
    }
    return nullptr;
}

// The fallback list counts only when the rotation list is empty or isAll is set. With isAll false
// the result can therefore be false although findReady would still find a fallback adapter.
template <class Ready>
bool anyReady(const AdsHelper::AdapterList& circle, const AdsHelper::AdapterList& re, bool isAll, Ready ready) {
    const auto isReady = [&](const engine::Handle<AdsBase>& h) { return h.get() != nullptr && ready(*h.get()); };
    if (std::any_of(circle.begin(), circle.end(), isReady)) return true;
    if (circle.empty() || isAll) return std::any_of(re.begin(), re.end(), isReady);
    return false;
}

// One preload waterfall: every adapter of the rotation list once, from the rotating position and
// wrapping, then every adapter of the fallback list from its start; the first success ends it.
// An interstitial run moves on at any answer but a success and tells its caller the outcome; a
// rewarded run moves on only at a failure and tells its caller only that every network failed.
// Each run owns its lists and its caller's callback, so a later preload neither steals nor
// silences an earlier one.
struct LoadRun {
    AdsHelper::AdapterList circle;
    AdsHelper::AdapterList re;
    int idx = 0;
    int step = 0;  // 0 rotation list, 1 fallback list
    // Adapters still to be asked in the current step. It bounds the walk, since idx wraps and
    // would otherwise go round without end.
    int count = 0;
    bool gift = false;
    bool isSplash = false;
    bool done = false;
    AdCallBack cb;

    // Ends the run and hands its callback out. The flag is set before the callback can run, so an
    // answer arriving during or after it is ignored.
    AdCallBack stop() {
        done = true;
        AdCallBack out = std::move(cb);
        cb = nullptr;
        return out;
    }
    void finish(AD_State state) { call(stop(), state); }
};

// Asks one adapter and returns; the adapter's answer calls this again for the next one. An adapter
// may answer before its load call returns, as a switched-off one does, so calls can nest, but
// count falls each time and limits the depth.
void runLoad(const std::shared_ptr<LoadRun>& run) {
    for (;;) {
        if (run->count <= 0) {
            run->finish(AD_State::AD_LOAD_FAIL);
            return;
        }
        const AdsHelper::AdapterList& list = run->step == 0 ? run->circle : run->re;
        const int i = run->idx;
        const int size = static_cast<int>(list.size());
        run->idx = i + 1 >= size ? 0 : i + 1;
        --run->count;
        // The step changes while the last rotation adapter is still to be asked, which works
        // because list and i were taken above. With two rotation adapters, idx 1 and one fallback,
        // the order is circle[1], circle[0], re[0]; the next entry finds count 0 and fails the
        // run.
        if (run->step == 0 && run->count <= 0) {
            run->step = 1;
            run->idx = 0;
            run->count = static_cast<int>(run->re.size());
        }
        if (i < 0 || i >= size) {
            run->finish(AD_State::AD_LOAD_FAIL);
            return;
        }
        AdsBase* adapter = list[i].get();
        // A destroyed adapter has already used up its turn in count, so skipping it cannot loop
        // forever.
        if (adapter == nullptr) continue;
        // The callback shares ownership of the run, which keeps its lists and position alive until
        // the adapter has answered.
        AdCallBack next = [run](AD_State state) {
            if (run->done) return;
            const bool moveOn = run->gift ? state == AD_State::AD_LOAD_FAIL : state != AD_State::AD_LOAD_OK;
            if (moveOn) {
                runLoad(run);
            } else if (run->gift) {
                // The returned callback is dropped on purpose: a rewarded run reports only a
                // complete failure.
                run->stop();
            } else {
                run->finish(AD_State::AD_LOAD_OK);
            }
        };
        if (run->gift) {
            adapter->loadGift(std::move(next));
        } else {
            adapter->loadFull(run->isSplash, std::move(next));
        }
        return;
    }
}

// Copies both lists, so a config change during the run does not alter its order. idx must be a
// valid position in circle, which callers ensure with clampCircle, and they set gift or isSplash
// before the first runLoad. An empty rotation list starts the run directly at the fallback step.
std::shared_ptr<LoadRun> startRun(const AdsHelper::AdapterList& circle, const AdsHelper::AdapterList& re, int idx,
                                  AdCallBack cb) {
    auto run = std::make_shared<LoadRun>();
    run->circle = circle;
    run->re = re;
    run->cb = std::move(cb);
    if (!circle.empty()) {
        run->idx = idx;
        run->count = static_cast<int>(circle.size());
    } else {
        run->step = 1;
        run->count = static_cast<int>(re.size());
    }
    return run;
}

}  // namespace

AdsHelper* AdsHelper::Instance() { return SoleInstance<AdsHelper>::get(); }

void AdsHelper::Awake() {
    // An instance that fails to claim the slot stops here, with no adapters registered and no
    // config loaded.
    if (!SoleInstance<AdsHelper>::claim(*this)) return;
    registerAdapters();
    adsConfigAllRegion_.clear();
    currConfig_ = ObjectAdsCf("default");
    currConfig_.loadFromSettings();
    configSource_ = ObjectAdsCf::isStored() ? ConfigSource::Stored : ConfigSource::BuiltIn;
    tableFromRemote_ = false;
    adsConfigAllRegion_.insert_or_assign(currConfig_.countrycode, currConfig_);
    // Must follow the config load, because the daily totals in currConfig_ are what the quotas are
    // refilled to.
    checkTotalShowGiftFull();
}

void AdsHelper::Start() {
    idxFullShowCircle_ = 0;
    idxGiftShowCircle_ = 0;
    idxBNShowCircle_ = 0;
    idxBNLoad_ = 0;
    stepBNLoad_ = 0;
    countBNLoad_ = 0;
    typeBn_ = -1;
    typeBnShowing_ = -1;
    reinit();
    // The delayed call holds a handle instead of a raw pointer and looks the helper up again when
    // it fires.
    const engine::Handle<AdsHelper> self(this);
    engine::Runtime::current().routines().invoke(*this, 1.0F, [self] {
        GameHelper::loadAppOpenAdFull();
        AdsHelper* helper = self.get();
        if (helper == nullptr) return;
        // Looking two levels ahead lets the preload begin early: with fullLevelStart at 5, level 3
        // passes 5 to the check and is accepted.
        if (helper->settings_.isFullLoadStart) helper->loadFull4ThisTurn(false, GameRes::Level + 2, false, nullptr);
        if (helper->settings_.isGiftLoadStart) helper->loadGift4ThisTurn(nullptr);
    });
}

void AdsHelper::registerAdapters() {
    const Settings& s = settings_;
    const bool anySlot = s.adsAdmob || s.adsAdmobLower || s.adsFb || s.adsOther || s.adsIron || s.adsStart || s.adsVungle ||
                         s.adsApplovinMax;
    // The standard set is made only when no slot is filled. A single adapter set in the scene is
    // enough to leave the other slots empty, and empty slots are not registered.
    if (!anySlot) createStandardAdapters();
    // The array copies the handles, so it has to be built after createStandardAdapters has filled
    // the settings. The numbers are the keys that the config lists use to name adapters.
    const std::pair<int, engine::Handle<AdsBase>> slots[] = {
        {0, s.adsAdmob}, {10, s.adsAdmobLower}, {1, s.adsFb},     {2, s.adsOther},
        {3, s.adsIron},  {4, s.adsStart},       {5, s.adsVungle}, {6, s.adsApplovinMax},
    };
    listAds_.clear();
    for (const auto& [key, handle] : slots) {
        if (AdsBase* adapter = handle.get()) {
            // Gives the adapter its way back: onFullClose and onGiftClose reach this helper
            // through the handle to start the next preload.
            adapter->advhelper = engine::Handle<AdsHelper>(this);
            listAds_[key] = handle;
        }
    }
}

// Builds one child object per adapter. The ids struct is reused and only its adsType changes; that
// value equals the registry key and later ends the event name of a show, so type 10 logs
// show_ads_full_10.
void AdsHelper::createStandardAdapters() {
    const auto child = [this](const char* name) -> engine::GameObject& { return scene().createObject(name, &gameObject()); };
    const auto network = [](std::uint64_t seed) {
        NetworkAdsBase::NetworkSettings n;
        n.seed = seed;
        return n;
    };
    AdsBase::Settings ids;
    ids.adsType = 0;
    settings_.adsAdmob = &child("AdsAdmob").addComponent<AdsAdmod>(ids, network(1));
    ids.adsType = 10;
    settings_.adsAdmobLower = &child("AdsAdmobLower").addComponent<AdsAdmod>(ids, network(2));
    ids.adsType = 3;
    settings_.adsIron = &child("AdsIron").addComponent<AdsIron>(ids, network(3));
    ids.adsType = 1;
    settings_.adsFb = &child("AdsFb").addComponent<AdsFb>(ids);
    ids.adsType = 2;
    settings_.adsOther = &child("AdsOther").addComponent<AdsOther>(ids);
    ids.adsType = 4;
    settings_.adsStart = &child("AdsStart").addComponent<AdsStart>(ids);
    ids.adsType = 5;
    settings_.adsVungle = &child("AdsVungle").addComponent<AdsVungle>(ids);
    ids.adsType = 6;
    settings_.adsApplovinMax = &child("AdsApplovinMax").addComponent<AdsApplovinMax>(ids);
}

// Both ends of a range are included and the first match wins: with ranges 1 to 10 and 10 to 20,
// level 10 takes the spacing of the first. A level outside all ranges gets fullDefaultNumover.
int AdsHelper::spacingForLevel(const ObjectAdsCf& config, int level) {
    for (const IntervalLevelShowfull& range : config.listIntervalShow) {
        if (range.startlevel <= level && level <= range.endLevel) return range.deltal4Show;
    }
    return config.fullDefaultNumover;
}

// An open-app show skips the level, quota and time checks. TooSoon is kept apart from Refused
// because the caller still preloads for it. With a fullDeltatime of 30000, an elapsed 29999 ms is
// TooSoon and 30000 ms is allowed.
AdsHelper::Pacing AdsHelper::checkShowFull(const ObjectAdsCf& config, bool isSplash, int level, int countLeft, std::int64_t nowMs,
                                           std::int64_t lastShowMs) {
    if (isSplash) return Pacing::Allowed;
    if (config.fullLevelStart > level) return Pacing::Refused;
    if (countLeft < 1) return Pacing::Refused;
    if (nowMs - lastShowMs < config.fullDeltatime) return Pacing::TooSoon;
    return Pacing::Allowed;
}

AdsHelper::Pacing AdsHelper::checkShowGift(const ObjectAdsCf& config, int countLeft, std::int64_t nowMs,
                                           std::int64_t lastShowMs) {
    if (countLeft <= 0) return Pacing::Refused;
    if (nowMs - lastShowMs < config.giftDeltatime) return Pacing::TooSoon;
    return Pacing::Allowed;
}

// A start of 0 means that no window was ever opened. The comparison is in whole minutes and
// includes the last one, so the window is still open when exactly kNoAdsMinutes have passed.
bool AdsHelper::noAdsWindowOpen(std::int64_t nowMs, int startMinutes) {
    if (startMinutes == 0) return false;
    return nowMs / 60000 - startMinutes <= kNoAdsMinutes;
}

int AdsHelper::milestoneFor(int points) {
    if (points <= LowPoint4LogVipAds) return 0;
    // The integer division comes first and drops the remainder. If the step were 50, 120 points
    // would give 2 and then milestone 10. A result of 0 means there is nothing to log.
    return points / StepPoint4LogVipAds * 5;
}

// Splits at semicolons and drops empty fields, taking the first two as image and link and ignoring
// the rest. For example, "a.png;;b" gives "a.png" and "b". Text under six characters or with fewer
// than two fields gives no banner.
std::optional<AdsHelper::HouseBanner> AdsHelper::parseHouseBanner(std::string_view text) {
    if (text.size() < 6) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // When no semicolon is left, find returns npos and min turns it into the text length. The
        // last field is then taken, and start moves past the end to stop the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    return HouseBanner{parts[0], parts[1]};
}

// Pads to three digits, so milestone 5 becomes SR_005.
std::string AdsHelper::milestoneEventName(int milestone) { return fmt::format("SR_{:03}", milestone); }

AdsHelper::CalendarDate AdsHelper::localDate(std::int64_t utcMs) {
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0, hence the two offsets.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void AdsHelper::checkTotalShowGiftFull() {
    countFullShowOfDay_ = PrefsUtil::AdsCountShowFull.get(currConfig_.fullTotalOfday);
    countGiftShowOfDay_ = PrefsUtil::AdsCountShowGift.get(currConfig_.giftTotalOfday);
    const CalendarDate stored{PrefsUtil::AdsYearShowGift, PrefsUtil::AdsMonthShowGift, PrefsUtil::AdsDayShowGift};
    const CalendarDate today = localDate(engine::nowMs());
    // A date in the future (a clock set back) refills nothing.
    if (!(stored < today)) return;
    // The date is saved together with the refilled counts, so another call on the same day finds
    // equal dates and refills nothing.
    countFullShowOfDay_ = currConfig_.fullTotalOfday;
    countGiftShowOfDay_ = currConfig_.giftTotalOfday;
    PrefsUtil::AdsCountShowFull = countFullShowOfDay_;
    PrefsUtil::AdsCountShowGift = countGiftShowOfDay_;
    PrefsUtil::AdsYearShowGift = today.year;
    PrefsUtil::AdsMonthShowGift = today.month;
    PrefsUtil::AdsDayShowGift = today.day;
}

void AdsHelper::subCountShowFull() {
    // An open-app show is not stopped by an empty quota, so the count may already be 0 here; the
    // floor keeps it from going negative.
    countFullShowOfDay_ = std::max(0, countFullShowOfDay_ - 1);
    PrefsUtil::AdsCountShowFull = countFullShowOfDay_;
}

void AdsHelper::subCountShowGift() {
    countGiftShowOfDay_ = std::max(0, countGiftShowOfDay_ - 1);
    PrefsUtil::AdsCountShowGift = countGiftShowOfDay_;
}

// Stored in whole minutes, the unit noAdsWindowOpen expects. Minutes since the epoch fit an int,
// while milliseconds would not.
void AdsHelper::setStartTimeNoAds() { PrefsUtil::TimeStartNoAdsFi = static_cast<int>(engine::nowMs() / 60000); }

bool AdsHelper::isNoAdsTime() const { return noAdsWindowOpen(engine::nowMs(), PrefsUtil::TimeStartNoAdsFi); }

// Restarts the fullDeltatime wait without a show, which holds back the next interstitial but not
// an open-app ad.
void AdsHelper::setTimeShowFull() { tFullShow_ = engine::nowMs(); }

// An interstitial is worth 2 points and a rewarded ad 3, so 10 and 4 of them give 20 + 12 = 32.
// The last milestone is stored, so further shows within the same step do not log it again.
void AdsHelper::checkLogVipAds() {
    const int points = 2 * PrefsUtil::CountFull4Point.get() + 3 * PrefsUtil::CountGift4Point.get();
    const int milestone = milestoneFor(points);
    if (milestone == 0 || milestone == PrefsUtil::PointLastLogVipAds.get()) return;
    PrefsUtil::PointLastLogVipAds = milestone;
    FIRhelper::logEvent(milestoneEventName(milestone));
}

// Keeps the order of the keys and skips those without a registered adapter. A key listed twice
// gives its adapter two turns.
void AdsHelper::fillList(AdapterList& out, const std::vector<int>& keys, const std::map<int, engine::Handle<AdsBase>>& registry) {
    out.clear();
    for (int key : keys) {
        const auto it = registry.find(key);
        if (it != registry.end()) out.push_back(it->second);
    }
}

void AdsHelper::initListBN() {
    fillList(listStepShowBNCircle_, currConfig_.bnStepShowCircle, listAds_);
    fillList(listStepShowBNRe_, currConfig_.bnStepShowRe, listAds_);
    clampCircle(idxBNShowCircle_, listStepShowBNCircle_);
    readHouseBanner();
}

// Text that does not parse leaves the previous image and link in place.
void AdsHelper::readHouseBanner() {
    if (const auto house = parseHouseBanner(PrefsUtil::MyBanner.get())) {
        imgBanner_ = house->image;
        actionBanner_ = house->link;
    }
}

void AdsHelper::showMyBanner(engine::Button* mybanner) {
    if (mybanner == nullptr) return;
    const engine::Handle<AdsHelper> self(this);
    const engine::Handle<engine::Button> button(mybanner);
    // Old listeners go first, so repeated calls on the same button do not open the link several
    // times per click.
    mybanner->removeAllListeners();
    mybanner->addListener(*this, [self] {
        // The link is read at the click, so a banner text read in later takes effect without
        // setting up the button again.
        if (AdsHelper* ads = self.get()) GameHelper::gotoLink(ads->actionBanner_);
    });
    // The button stays disabled until its picture arrives, and remains so when no house banner is
    // available.
    mybanner->setInteractable(false);
    if (imgBanner_.size() <= 2) readHouseBanner();
    // A negative state means that a network banner has answered a request, so the house picture is
    // not loaded.
    if (stateMybanner_ < 0 || imgBanner_.size() < 4) return;
    ImageLoader::Instance().loadImage(imgBanner_, 640, 100, *this, [button](const std::string& picture) {
        engine::Button* b = button.get();
        if (b == nullptr) return;
        if (auto* image = b->gameObject().getComponent<engine::Image>()) image->picture = picture;
        b->setInteractable(true);
    });
}

void AdsHelper::initListNative() {
    // The configured list is read, but natives only ever go through key 0; without that adapter
    // there is nothing to ask.
    fillList(listStepShowNative_, currConfig_.nativeStepShow, listAds_);
    listStepShowNative_.clear();
    if (const auto it = listAds_.find(0); it != listAds_.end()) listStepShowNative_.push_back(it->second);
}

void AdsHelper::initListFull() {
    fillList(listStepShowFullCircle_, currConfig_.fullStepShowCircle, listAds_);
    fillList(listStepShowFullRe_, currConfig_.fullStepShowRe, listAds_);
    clampCircle(idxFullShowCircle_, listStepShowFullCircle_);
}

void AdsHelper::initListGift() {
    fillList(listStepShowGiftCircle_, currConfig_.giftStepShowCircle, listAds_);
    fillList(listStepShowGiftRe_, currConfig_.giftStepShowRe, listAds_);
    clampCircle(idxGiftShowCircle_, listStepShowGiftCircle_);
}

// Rotation positions survive a rebuild unless the new list is too short for them. The native list
// is filled again too, which matters because showNativeStep removes the entries it has tried.
void AdsHelper::reinit() {
    initListBN();
    initListFull();
    initListGift();
    initListNative();
}

// Looks the stored country code up in lower case and falls back to "default"; if neither entry
// exists, the current config stays in force.
void AdsHelper::configWithRegion() {
    std::string region = PrefsUtil::MemCountryCode.get();
    std::transform(region.begin(), region.end(), region.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = adsConfigAllRegion_.find(region);
    if (it == adsConfigAllRegion_.end()) it = adsConfigAllRegion_.find("default");
    if (it == adsConfigAllRegion_.end()) return;
    currConfig_ = it->second;
    // Without a remote table the source found in Awake is kept, even though the config is assigned
    // again.
    if (tableFromRemote_) configSource_ = ConfigSource::Remote;
    currConfig_.saveAllConfig();
    // The lists still follow the previous config until they are rebuilt here.
    reinit();
}

const char* AdsHelper::configSourceName(ConfigSource source) {
    switch (source) {
        case ConfigSource::BuiltIn: return "built-in";
        case ConfigSource::Stored: return "stored";
        case ConfigSource::Remote: return "remote";
    }
    return "built-in";
}

// Returns true only once an adapter has accepted the show. The checks before an adapter is chosen
// return false without calling cb, so the caller must act on the return value.
bool AdsHelper::showFull(bool isSplash, int level, const std::string& showWhere, bool ischecknumover, AdCallBack cb) {
    if (isNoAdsTime()) return false;
    if (ischecknumover && !isSplash) {
        // Counts the calls between shows. With a spacing of 3, calls 1 and 2 are turned away and
        // the third goes on. The counter is reset only after a successful show, so if the third
        // finds no ad, the fourth passes this check as well.
        ++deltaloverCountFull_;
        if (deltaloverCountFull_ < spacingForLevel(currConfig_, level)) return false;
    }
    clampCircle(idxFullShowCircle_, listStepShowFullCircle_);
    const Pacing pacing = checkShowFull(currConfig_, isSplash, level, countFullShowOfDay_, engine::nowMs(), tFullShow_);
    if (pacing == Pacing::Refused) return false;
    if (pacing == Pacing::TooSoon) {
        loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
        return false;
    }
    FIRhelper::logEvent("show_ads_full_call");
    if (isSplash) FIRhelper::logEvent("show_ads_full_open_call");

    fullIsloadWhenErr_ = true;
    AdsBase* adapter = findReady(
        listStepShowFullCircle_, listStepShowFullRe_, idxFullShowCircle_, fullIsloadWhenErr_,
        [isSplash](AdsBase& a) { return a.getFullLoaded(isSplash); }, [isSplash](AdsBase& a) { a.loadFull(isSplash, nullptr); });
    if (adapter == nullptr) {
        // findReady has already asked the unready rotation adapters to load. This run joins the
        // loads in progress and also reaches the fallback list if they fail.
        loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
        return false;
    }
    subCountShowFull();
    // Each show forwards to its own caller, so a later request cannot take over the states of an
    // ad still on screen. The quota is spent as the show is asked for; an adapter that claimed a
    // loaded ad and then refuses to show it leaves the caller with false, because true would
    // promise states that never come to a caller waiting for the close.
    if (!adapter->showFull(isSplash, [cb](AD_State state) { call(cb, state); })) {
        loadFull4ThisTurn(isSplash, level, ischecknumover, nullptr);
        return false;
    }
    // Set only after the adapter accepted, so a refused show does not start the waiting time.
    tFullShow_ = engine::nowMs();
    FIRhelper::logEvent("show_ads_full");
    if (isSplash) FIRhelper::logEvent("show_ads_full_open");
    FIRhelper::logEvent(fmt::format("show_ads_full_{}", adapter->adsType));
    deltaloverCountFull_ = 0;
    const int shown = PrefsUtil::CountFull4Point.get() + 1;
    // Has to be stored before checkLogVipAds, which reads the count back to work out the points.
    PrefsUtil::CountFull4Point = shown;
    PrefsUtil::countShowAdsFull = shown;
    checkLogVipAds();
    if (AdjustHelper* adjust = AdjustHelper::Instance()) adjust->LogEvent(AdjustEventName::Show_ads);
    Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Interstitial, showWhere);
    return true;
}

// Starts a preload if an interstitial could be shown soon. Every refusal answers cb with
// AD_LOAD_FAIL, so a caller waiting on it is not left hanging.
void AdsHelper::loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover, AdCallBack cb) {
    if (isNoAdsTime()) return call(cb, AD_State::AD_LOAD_FAIL);
    // The + 1 stands for the coming showFull call, which raises the counter before comparing. With
    // a spacing of 3, a counter of 1 gives 2 and is refused, while 2 gives 3 and loads the ad for
    // that call.
    if (ischecknumover && !isSplash && deltaloverCountFull_ + 1 < spacingForLevel(currConfig_, level)) {
        return call(cb, AD_State::AD_LOAD_FAIL);
    }
    if (currConfig_.fullLevelStart > level) return call(cb, AD_State::AD_LOAD_FAIL);
    if (countFullShowOfDay_ <= 0) return call(cb, AD_State::AD_LOAD_FAIL);
    if (listStepShowFullCircle_.empty() && listStepShowFullRe_.empty()) initListFull();
    clampCircle(idxFullShowCircle_, listStepShowFullCircle_);
    auto run = startRun(listStepShowFullCircle_, listStepShowFullRe_, idxFullShowCircle_, std::move(cb));
    run->isSplash = isSplash;
    runLoad(run);
}

// Tells only whether an ad is loaded; showFull may still refuse it because of level, quota,
// spacing or the no-ads window.
bool AdsHelper::isFull4Show(bool isOpenAds, bool isAll) {
    return anyReady(listStepShowFullCircle_, listStepShowFullRe_, isAll,
                    [isOpenAds](AdsBase& a) { return a.getFullLoaded(isOpenAds); });
}

void AdsHelper::onFullClose() {
    // The spacing check is switched off because the show has just reset the counter, and a fixed
    // level of 100 is passed in place of the player's.
    if (settings_.isFullLoadWhenClose) loadFull4ThisTurn(false, 100, false, nullptr);
}

// Returns 0 when an adapter accepted the show, -1 when the quota or the waiting time forbids it,
// and -2 when no adapter was ready or the chosen one refused. Unlike showFull, it does not consult
// the no-ads window.
int AdsHelper::showGift(const std::string& showWhere, AdCallBack cb) {
    clampCircle(idxGiftShowCircle_, listStepShowGiftCircle_);
    const Pacing pacing = checkShowGift(currConfig_, countGiftShowOfDay_, engine::nowMs(), tGiftShow_);
    if (pacing == Pacing::Refused) return -1;
    if (pacing == Pacing::TooSoon) {
        loadGift4ThisTurn(nullptr);
        return -1;
    }
    FIRhelper::logEvent("show_ads_reward_call");
    giftIsloadWhenErr_ = true;
    AdsBase* adapter = findReady(
        listStepShowGiftCircle_, listStepShowGiftRe_, idxGiftShowCircle_, giftIsloadWhenErr_,
        [](AdsBase& a) { return a.getGiftLoaded(); }, [](AdsBase& a) { a.loadGift(nullptr); });
    if (adapter == nullptr) {
        loadGift4ThisTurn(nullptr);
        return -2;
    }
    subCountShowGift();
    // As for interstitials: a refused show promises no states.
    if (!adapter->showGift([cb](AD_State state) { call(cb, state); })) {
        loadGift4ThisTurn(nullptr);
        return -2;
    }
    tGiftShow_ = engine::nowMs();
    FIRhelper::logEvent("show_ads_reward");
    FIRhelper::logEvent(fmt::format("show_ads_reward_{}", adapter->adsType));
    const int shown = PrefsUtil::CountGift4Point.get() + 1;
    PrefsUtil::CountGift4Point = shown;
    PrefsUtil::countShowAdsGift = shown;
    checkLogVipAds();
    if (AdjustHelper* adjust = AdjustHelper::Instance()) adjust->LogEvent(AdjustEventName::Watch_ads);
    Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Reward, showWhere);
    return 0;
}

void AdsHelper::loadGift4ThisTurn(AdCallBack cb) {
    // Out of quota there is nothing to preload for. No caller waits on a rewarded preload's answer,
    // so none is given.
    if (countGiftShowOfDay_ <= 0) return;
    if (listStepShowGiftCircle_.empty() && listStepShowGiftRe_.empty()) initListGift();
    clampCircle(idxGiftShowCircle_, listStepShowGiftCircle_);
    auto run = startRun(listStepShowGiftCircle_, listStepShowGiftRe_, idxGiftShowCircle_, std::move(cb));
    // Must be set before runLoad, which uses it to choose between loadGift and loadFull and to
    // decide which answers move the run on.
    run->gift = true;
    runLoad(run);
}

bool AdsHelper::isGift4Show(bool isAll) {
    return anyReady(listStepShowGiftCircle_, listStepShowGiftRe_, isAll, [](AdsBase& a) { return a.getGiftLoaded(); });
}

void AdsHelper::onGiftClose() {
    if (settings_.isGiftLoadWhenClose) loadGift4ThisTurn(nullptr);
}

// True means that the request was accepted, not that a banner is on screen; adapters may still
// fail afterwards. The rotation position is kept between requests, so each one starts after the
// adapter asked last.
bool AdsHelper::showBanner(int type, int location) {
    if (isNoAdsTime()) return false;
    if (settings_.deviceApiLevel < PrefsUtil::AndroidBuildVerShowBanner.get()) return false;
    typeBn_ = type;
    isShowBanner_ = true;
    bnLocation_ = location;
    if (listStepShowBNCircle_.empty() && listStepShowBNRe_.empty()) initListBN();
    clampCircle(idxBNShowCircle_, listStepShowBNCircle_);
    if (!listStepShowBNCircle_.empty()) {
        stepBNLoad_ = 0;
        countBNLoad_ = static_cast<int>(listStepShowBNCircle_.size());
    } else {
        stepBNLoad_ = 1;
        idxBNLoad_ = 0;
        countBNLoad_ = static_cast<int>(listStepShowBNRe_.size());
    }
    // A new number makes the callbacks of earlier requests stale. It has to change before
    // showBNCircle, which captures it.
    ++bannerRun_;
    showBNCircle(type);
    return true;
}

// Asks one adapter and lets its failure callback resume the walk, much like runLoad, but with the
// position kept in the helper. An adapter may fail before its showBanner returns, so the position
// is updated first and nothing is touched after the call.
void AdsHelper::showBNCircle(int type) {
    while (countBNLoad_ > 0) {
        AdsBase* adapter = nullptr;
        if (stepBNLoad_ == 1) {
            --countBNLoad_;
            if (listStepShowBNRe_.empty()) return;
            const int size = static_cast<int>(listStepShowBNRe_.size());
            if (idxBNLoad_ >= size || idxBNLoad_ < 0) idxBNLoad_ = 0;
            adapter = listStepShowBNRe_[idxBNLoad_].get();
            idxBNLoad_ = idxBNLoad_ + 1 >= size ? 0 : idxBNLoad_ + 1;
        } else {
            const int size = static_cast<int>(listStepShowBNCircle_.size());
            clampCircle(idxBNShowCircle_, listStepShowBNCircle_);
            adapter = listStepShowBNCircle_[idxBNShowCircle_].get();
            idxBNShowCircle_ = idxBNShowCircle_ + 1 >= size ? 0 : idxBNShowCircle_ + 1;
            --countBNLoad_;
            // Every rotation adapter has now had its turn, so a failure of this one continues in
            // the fallback list. If that list is empty, the count of 0 ends the walk.
            if (countBNLoad_ <= 0) {
                stepBNLoad_ = 1;
                idxBNLoad_ = 0;
                countBNLoad_ = static_cast<int>(listStepShowBNRe_.size());
            }
        }
        if (adapter == nullptr) continue;
        const engine::Handle<AdsHelper> self(this);
        const std::uint64_t run = bannerRun_;
        adapter->showBanner(type, bnLocation_, [self, run, type](AD_State state) {
            AdsHelper* helper = self.get();
            // Answers of a banner request that a newer one replaced are stale.
            if (helper == nullptr || helper->bannerRun_ != run) return;
            if (state == AD_State::AD_SHOW || state == AD_State::AD_LOAD_OK) {
                helper->stateMybanner_ = -1;
            } else if (state == AD_State::AD_LOAD_FAIL && helper->isShowBanner_) {
                helper->showBNCircle(type);
            }
        });
        return;
    }
}

// Any adapter may hold the banner because of the rotation, so all of them are told to hide it.
void AdsHelper::hideBanner(int type) {
    isShowBanner_ = false;
    for (const auto& [key, handle] : listAds_) {
        if (AdsBase* adapter = handle.get()) adapter->hideBanner(type);
    }
}

void AdsHelper::destroyBanner(int type) {
    isShowBanner_ = false;
    for (const auto& [key, handle] : listAds_) {
        if (AdsBase* adapter = handle.get()) {
            adapter->hideBanner(type);
            adapter->destroyBanner(type);
        }
    }
}

void AdsHelper::showNative(const AdRect& pos) {
    // Earlier steps may have used the list up, so it is refilled before a new request.
    if (listStepShowNative_.empty()) initListNative();
    posNative_ = pos;
    isShowNatie_ = true;
    idxNative_ = 0;
    showNativeStep();
}

void AdsHelper::showNativeStep() {
    if (listStepShowNative_.empty()) return;
    const int size = static_cast<int>(listStepShowNative_.size());
    AdsBase* adapter = idxNative_ < size ? listStepShowNative_[idxNative_].get() : nullptr;
    idxNative_ = 0;
    // The entry is removed before its adapter is asked, because the failure callback may come at
    // once and calls this method for the new front entry. Once the list is empty, a failure ends
    // the walk.
    listStepShowNative_.erase(listStepShowNative_.begin());
    if (adapter == nullptr) return;
    const engine::Handle<AdsHelper> self(this);
    adapter->showNative(posNative_, [self](AD_State state) {
        AdsHelper* helper = self.get();
        if (helper != nullptr && state == AD_State::AD_LOAD_FAIL && helper->isShowNatie_) helper->showNativeStep();
    });
}

void AdsHelper::hideNative() {
    // Cleared first, so a native load that fails later does not move on to another adapter.
    isShowNatie_ = false;
    for (const auto& [key, handle] : listAds_) {
        if (AdsBase* adapter = handle.get()) adapter->hideNative();
    }
}

// Goes through the adapters in ascending key order and returns the first rectangle reported.
std::optional<AdRect> AdsHelper::nativeOnScreen() {
    for (const auto& [key, handle] : listAds_) {
        const AdsBase* adapter = handle.get();
        if (adapter == nullptr) continue;
        if (auto rect = adapter->nativeOnScreen()) return rect;
    }
    return std::nullopt;
}

// Adapters without a network, such as the switched-off ones, are passed over. Null means that no
// network is showing a full-screen ad.
SimulatedAdNetwork* AdsHelper::fullScreenAdNetwork() {
    for (const auto& [key, handle] : listAds_) {
        AdsBase* adapter = handle.get();
        SimulatedAdNetwork* net = adapter != nullptr ? adapter->network() : nullptr;
        if (net != nullptr && net->isShowing()) return net;
    }
    return nullptr;
}

bool AdsHelper::isFullScreenAdShowing() { return fullScreenAdNetwork() != nullptr; }

void AdsHelper::closeAdEarly() {
    for (const auto& [key, handle] : listAds_) {
        AdsBase* adapter = handle.get();
        SimulatedAdNetwork* net = adapter != nullptr ? adapter->network() : nullptr;
        if (net != nullptr) net->closeEarly();
    }
}

}  // namespace zentro::sdk
