/*
 * Builds attribution events and passes them to an EventSink. Instance makes the helper from the
 * current configuration, with an empty path when attributionLog is off, and LogEvent joins the
 * common parameters with the caller's before sending.
 */
#include "telemetry/AdjustHelper.h"

#include "engine/platform/Log.h"
#include "services/AppConfig.h"
#include "telemetry/AnalyticCommonParam.h"
#include "telemetry/RunData.h"
#include "telemetry/RunInstance.h"

namespace zentro::sdk {

AdjustHelper& AdjustHelper::Instance() {
    static RunInstance<AdjustHelper> instance;
    return instance.get([] {
        return std::make_unique<AdjustHelper>(AppConfig::current().attributionLog ? runDataFile(kAttributionFile)
                                                                                  : std::filesystem::path());
    });
}

AdjustHelper::AdjustHelper(std::filesystem::path attributionFile) : attribution_(std::move(attributionFile)) {
    appTokenAndroid = AppConfig::current().adjustAppToken;
    isInit = true;
}

void AdjustHelper::LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam) {
    const auto at = static_cast<std::size_t>(index);
    if (!isInit) return;
    // The index is checked against the list because the list is public and can be replaced by a
    // shorter one. A negative value becomes a huge unsigned number and is caught here too.
    if (at >= listEvent.size()) {
        engine::Log::warning("attribution: no event listed at index {}", at);
        return;
    }
    nlohmann::ordered_json partner;
    partner["Count_show_full"] = std::to_string(AnalyticCommonParam::countShowAdsFull.get());
    partner["Count_show_gift"] = std::to_string(AnalyticCommonParam::countShowAdsGift.get());
    partner["gcm_key"] = PrefsUtil::GcmId.get();
    if (dicparam != nullptr) {
        // Written after the common parameters, so a caller's entry of the same name replaces the
        // common value, in the log line below as well.
        for (const auto& [key, value] : *dicparam) partner[key] = value;
    }
    engine::Log::sdk("adjust event {} Count_show_full={} Count_show_gift={} gcm_key={}", listEvent[at].name,
                     partner["Count_show_full"].get<std::string>(), partner["Count_show_gift"].get<std::string>(),
                     partner["gcm_key"].get<std::string>());
    attribution_.send(runNowMs(), listEvent[at].name, partner,
                      listEvent[at].getEventToken());
}

}  // namespace zentro::sdk
