/*
 * Keeps the settings attribution starts with and records game events with their parameters. Awake
 * must claim the single place and set isInit first; until then LogEvent and OnApplicationPause
 * return without doing anything. LogEvent finds the event in the settings by its index, adds the
 * shared ad counters and the caller's parameters, then logs it and hands it to attribution_.
 */
#include "telemetry/AdjustHelper.h"

#include "core/SoleInstance.h"
#include "engine/platform/Log.h"
#include "services/AppConfig.h"
#include "telemetry/AnalyticCommonParam.h"
#include "telemetry/RunData.h"

namespace zentro::sdk {

AdjustHelper::AdjustHelper() : AdjustHelper(Settings{}) {}

// With attributionLog off in the configuration, attribution_ is given an empty path instead of a
// run data file.
AdjustHelper::AdjustHelper(Settings s)
    : settings(std::move(s)),
      attribution_(AppConfig::current().attributionLog ? runDataFile(kAttributionFile) : std::filesystem::path()) {}

AdjustHelper* AdjustHelper::Instance() { return SoleInstance<AdjustHelper>::get(); }

void AdjustHelper::Awake() {
    if (!SoleInstance<AdjustHelper>::claim(*this)) return;
    isInit = false;
    // The fourth value is derived, not configured: it is true only when the log level is Suppress.
    started_ = StartConfig{settings.appTokenAndroid,
                           settings.environment,
                           settings.logLevel,
                           settings.logLevel == AdjustLogLevel::Suppress,
                           settings.sendInBackground,
                           settings.eventBuffering,
                           settings.launchDeferredDeeplink};
    engine::Log::sdk("adjust start environment={} logLevel={} sendInBackground={} eventBuffering={} launchDeferredDeeplink={}",
                     started_.environment, static_cast<int>(started_.logLevel), started_.sendInBackground,
                     started_.eventBuffering, started_.launchDeferredDeeplink);
    isInit = true;
}

void AdjustHelper::OnApplicationPause(bool paused) {
    if (!isInit) return;
    inBackground_ = paused;
    engine::Log::sdk("adjust {}", paused ? "onPause" : "onResume");
}

void AdjustHelper::LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam) {
    // The enum's number is the position in settings.listEvent, so the list's order must match the
    // enum. With three events listed, index 3 is refused with a warning.
    const auto at = static_cast<std::size_t>(index);
    if (!isInit) return;
    if (at >= settings.listEvent.size()) {
        engine::Log::warning("attribution: no event listed at index {}", at);
        return;
    }
    const MyAdjustEvent& event = settings.listEvent[at];
    nlohmann::ordered_json partner;
    partner["Count_show_full"] = std::to_string(AnalyticCommonParam::countShowAdsFull.get());
    partner["Count_show_gift"] = std::to_string(AnalyticCommonParam::countShowAdsGift.get());
    partner["gcm_key"] = PrefsUtil::GcmId.get();
    // The caller's parameters come last, so one named like a built-in entry, such as "gcm_key",
    // replaces it, in the log line below as well. Null means there are none to add.
    if (dicparam != nullptr) {
        for (const auto& [key, value] : *dicparam) partner[key] = value;
    }
    engine::Log::sdk("adjust event {} Count_show_full={} Count_show_gift={} gcm_key={}", event.name,
                     partner["Count_show_full"].get<std::string>(), partner["Count_show_gift"].get<std::string>(),
                     partner["gcm_key"].get<std::string>());
    attribution_.send(runNowMs(), event.name, partner, event.getEventToken());
}

}  // namespace zentro::sdk
