#include "telemetry/AdjustHelper.h"

#include "engine/platform/Log.h"
#include "save/PrefsUtil.h"

namespace zentro::sdk {

AdjustHelper& AdjustHelper::Instance() {
    static AdjustHelper instance;
    return instance;
}

const char* AdjustHelper::eventName(AdjustEventName index) {
    switch (index) {
        case AdjustEventName::Show_ads: return "Show_ads";
        case AdjustEventName::Watch_ads: return "Watch_ads";
    }
    return "";
}

void AdjustHelper::LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam) {
    std::string params = fmt::format("Count_show_full={} Count_show_gift={} gcm_key={}", PrefsUtil::countShowAdsFull.get(),
                                     PrefsUtil::countShowAdsGift.get(), PrefsUtil::GcmId.get());
    if (dicparam != nullptr) {
        for (const auto& [key, value] : *dicparam) params += fmt::format(" {}={}", key, value);
    }
    engine::Log::sdk("adjust event {} {}", eventName(index), params);
}

}  // namespace zentro::sdk
