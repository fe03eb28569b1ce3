/*
 * Copies what the live ad objects and the services beside them report into one JSON document.
 * snapshot() drives it: it reads the clock once, passes the AdsHelper to small builders and stores
 * each result under its section's name. Besides the helper, the builders read PrefsUtil, FIRhelper
 * and LogEventApi. The document is an ordered_json, so members come out in the order they are
 * assigned here, and moving an assignment moves that member in the report.
 */
#include "app/AdInspector.h"

#include "ads/AdsBase.h"
#include "ads/AdsHelper.h"
#include "ads/SimulatedAdNetwork.h"
#include "engine/Runtime.h"
#include "save/PrefsUtil.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/LogEventApi.h"
#include "telemetry/RemoteConfigService.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;
using zentro::sdk::AdsBase;
using zentro::sdk::AdsHelper;

// A whole second for any part of one: "0" only once the wait is over.
std::int64_t waitSeconds(std::int64_t untilMs, std::int64_t nowMs) {
    // Adding 999 before the integer division rounds up: 1 ms left gives 1000 / 1000 = 1, 1000 ms
    // gives 1, and 1001 ms gives 2. A time already reached gives 0, never a negative wait.
    return untilMs <= nowMs ? 0 : (untilMs - nowMs + 999) / 1000;
}

// Text a server sent, kept to printable ASCII: it is drawn as it stands and written into JSON,
// which refuses bytes that are not UTF-8.
std::string printable(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c < 0x20 || c > 0x7E; }, '?');
    return out;
}

Json format(const char* state, int tries, const std::string& error) {
    // nlohmann reads a brace list as an object when each element is a pair starting with a string,
    // so every entry here must keep that form or the result turns into an array.
    return {{"state", state}, {"tries", tries}, {"error", error}};
}

// The order of the tests is the precedence. An error left from an earlier try does not hide a
// later load: loading or loaded wins over it, and the error text still travels beside the state
// through format().
const char* loadState(bool showing, bool loading, bool loaded, const std::string& error) {
    if (showing) return AdInspector::kShowing;
    if (loading) return AdInspector::kLoading;
    if (loaded) return AdInspector::kLoaded;
    if (!error.empty()) return AdInspector::kFailed;
    return AdInspector::kIdle;
}

Json adapterOf(int key, AdsBase& adapter) {
    // Only a network's own full-screen ad can be up; a switched-off adapter has no network.
    const zentro::sdk::SimulatedAdNetwork* network = adapter.network();
    // A network has one full-screen ad up at a time, so showingRewarded() decides which of the two
    // formats is reported as showing; at most one of these flags is true.
    const bool fullUp = network != nullptr && network->isShowing() && !network->showingRewarded();
    const bool giftUp = network != nullptr && network->isShowing() && network->showingRewarded();
    const AdsBase::LoadSlot& full = adapter.fullState(false);
    const AdsBase::LoadSlot& gift = adapter.giftState();
    // The slot with news: the one on screen, else the one loading, else the one with an error.
    const zentro::sdk::BannerType* banner = nullptr;
    for (const auto& [slotKey, slot] : adapter.dicBanner) {
        const auto rank = [](const zentro::sdk::BannerType& b) {
            return b.isShowing ? 4 : b.isBNLoading ? 3 : b.isBNloaded ? 2 : !b.lastError.empty() ? 1 : 0;
        };
        // A loaded slot ranks between a loading one and one with an error. The comparison is
        // strict, so between equal ranks the first slot in dicBanner's order is kept.
        if (banner == nullptr || rank(slot) > rank(*banner)) banner = &slot;
    }
    Json j;
    j["key"] = key;
    j["name"] = adapter.getname();
    j["interstitial"] = format(loadState(fullUp, full.loading, adapter.getFullLoaded(false), full.lastError), full.tries,
                               full.lastError);
    j["rewarded"] = format(loadState(giftUp, gift.loading, adapter.getGiftLoaded(), gift.lastError), gift.tries, gift.lastError);
    if (banner != nullptr) {
        // The try count belongs to the adapter as a whole, while the state and the error come from
        // the chosen slot.
        j["banner"] = format(loadState(banner->isShowing, banner->isBNLoading, banner->isBNloaded, banner->lastError),
                             adapter.BNTryLoad, banner->lastError);
    } else {
        // An adapter without banner slots still gets the member, so readers find the same shape
        // for each adapter.
        j["banner"] = format(AdInspector::kIdle, 0, {});
    }
    return j;
}

// The lists hold handles while the report speaks in keys, so each handle is looked up backwards in
// listAds(). The waterfall's order is kept, and a handle that is not in listAds() is left out.
// Starting from Json::array() makes an empty list come out as [] and not null.
Json keysOf(const AdsHelper& ads, const AdsHelper::AdapterList& list) {
    Json keys = Json::array();
    for (const auto& handle : list) {
        const auto it = std::find_if(ads.listAds().begin(), ads.listAds().end(),
                                     [&handle](const auto& entry) { return entry.second == handle; });
        if (it != ads.listAds().end()) keys.push_back(it->first);
    }
    return keys;
}

Json waterfall(const AdsHelper& ads, const AdsHelper::AdapterList& circle, const AdsHelper::AdapterList& re, int next) {
    return {{"rotation", keysOf(ads, circle)}, {"fallback", keysOf(ads, re)}, {"next", next}};
}

Json pacing(const AdsHelper& ads, std::int64_t now) {
    const zentro::sdk::ObjectAdsCf& cf = ads.currConfig();
    const int noAdsStart = PrefsUtil::TimeStartNoAdsFi;
    const bool noAds = AdsHelper::noAdsWindowOpen(now, noAdsStart);
    // Open through the whole of its last minute.
    const std::int64_t noAdsEndMs = (std::int64_t{noAdsStart} + AdsHelper::kNoAdsMinutes + 1) * 60000;
    Json j;
    j["interstitials_left"] = ads.countFullShowOfDay();
    j["rewarded_left"] = ads.countGiftShowOfDay();
    // The spacing is added to a millisecond time, so it is in milliseconds itself; config()
    // divides the same field by 1000 to report it in seconds.
    j["interstitial_wait_s"] = waitSeconds(ads.tFullShow() + cf.fullDeltatime, now);
    j["rewarded_wait_s"] = waitSeconds(ads.tGiftShow() + cf.giftDeltatime, now);
    j["interstitial_requests"] = ads.deltaloverCountFull();
    j["no_ads"] = {{"open", noAds}, {"left_s", noAds ? waitSeconds(noAdsEndMs, now) : 0}};
    return j;
}

Json banner(const AdsHelper& ads) {
    Json shownBy = nullptr;
    for (const auto& [key, handle] : ads.listAds()) {
        const AdsBase* adapter = handle.get();
        if (adapter == nullptr) continue;
        const bool up = std::any_of(adapter->dicBanner.begin(), adapter->dicBanner.end(),
                                    [](const auto& slot) { return slot.second.isShowing; });
        // The loop runs on after a match, so if several adapters have a banner up, the last in
        // listAds() order is named. With none, shown_by stays null.
        if (up) shownBy = adapter->getname();
    }
    return {{"wanted", ads.isShowBanner()},
            {"slot", ads.typeBn()},
            {"at", ads.bnLocation() == 0 ? "top" : "bottom"},
            {"shown_by", shownBy},
            {"house", ads.stateMybanner() >= 0 && !ads.imgBanner().empty()}};
}

const char* fetchStatusName(zentro::sdk::RemoteConfigService::LastFetchStatus status) {
    using Status = zentro::sdk::RemoteConfigService::LastFetchStatus;
    switch (status) {
        case Status::Success: return "success";
        case Status::Failure: return "failure";
        case Status::Pending: return "pending";
    }
    // The switch has no default, which lets a compiler warn about an enumerator added later; this
    // return covers a value outside the known ones.
    return "pending";
}

Json config(const AdsHelper& ads) {
    const zentro::sdk::ObjectAdsCf& cf = ads.currConfig();
    Json j;
    j["region"] = cf.countrycode;
    j["source"] = AdsHelper::configSourceName(ads.configSource());
    // Assigned first so that the member exists, in its place after source, even when there is no
    // FIRhelper or it has no remote configuration.
    j["remote"] = nullptr;
    zentro::sdk::FIRhelper* services = zentro::sdk::FIRhelper::Instance();
    if (const zentro::sdk::RemoteConfigService* remote = services != nullptr ? services->remoteConfig() : nullptr) {
        j["remote"] = {{"status", fetchStatusName(remote->lastFetchStatus())},
                       {"fetched_ms", remote->fetchTimeMs()},
                       {"from_cache", remote->fromCache()},
                       {"failure", printable(remote->failureReason())}};
    }
    j["interstitials_per_day"] = cf.fullTotalOfday;
    j["interstitial_from_level"] = cf.fullLevelStart;
    // Whole seconds rounded down, unlike the waits in pacing(): a spacing of 1500 ms is reported
    // as 1.
    j["interstitial_spacing_s"] = cf.fullDeltatime / 1000;
    j["interstitial_every"] = cf.fullDefaultNumover;
    j["interstitial_intervals"] = cf.listIntervaltoString();
    j["rewarded_per_day"] = cf.giftTotalOfday;
    j["rewarded_spacing_s"] = cf.giftDeltatime / 1000;
    j["banner_type"] = cf.typeBanner;
    return j;
}

Json eventLog() {
    Myapi::LogEventApi& log = Myapi::LogEventApi::Instance();
    Json j;
    j["waiting"] = log.waiting();
    j["in_flight"] = log.inFlight();
    j["lost"] = log.lost();
    // Stays null until there is an answer, which lets a reader tell "none yet" from a refused one.
    j["last_answer"] = nullptr;
    if (const auto& answer = log.lastAnswer()) {
        j["last_answer"] = {{"accepted", answer->accepted}, {"text", printable(answer->text)}, {"at_ms", answer->atMs}};
    }
    return j;
}

}  // namespace

nlohmann::ordered_json AdInspector::snapshot() {
    AdsHelper* ads = AdsHelper::Instance();
    if (ads == nullptr) return nullptr;
    // Taken once and passed on, so that the waits are measured from the same instant as the now_ms
    // member.
    const std::int64_t now = engine::nowMs();
    Json j;
    j["now_ms"] = now;
    Json adapters = Json::array();
    for (const auto& [key, handle] : ads->listAds()) {
        // An adapter whose handle no longer resolves is skipped here, but keysOf() does not
        // resolve handles, so a waterfall can name a key that has no entry in adapters.
        if (AdsBase* adapter = handle.get()) adapters.push_back(adapterOf(key, *adapter));
    }
    j["adapters"] = std::move(adapters);
    j["waterfall"] = {
        {"interstitial", waterfall(*ads, ads->listStepShowFullCircle(), ads->listStepShowFullRe(), ads->idxFullShowCircle())},
        {"rewarded", waterfall(*ads, ads->listStepShowGiftCircle(), ads->listStepShowGiftRe(), ads->idxGiftShowCircle())},
        {"banner", waterfall(*ads, ads->listStepShowBNCircle(), ads->listStepShowBNRe(), ads->idxBNShowCircle())},
        {"native", keysOf(*ads, ads->listStepShowNative())}};
    j["pacing"] = pacing(*ads, now);
    j["banner"] = banner(*ads);
    j["config"] = config(*ads);
    j["event_log"] = eventLog();
    return j;
}
