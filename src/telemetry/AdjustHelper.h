#pragma once

#include <map>
#include <string>

namespace zentro::sdk {

// Attribution events the game sends, by their index in the attribution event list.
enum class AdjustEventName { Show_ads = 0, Watch_ads = 1 };

// Front of the attribution service. Until that service is wired in, each event becomes one
// service log line carrying the partner parameters the service would get.
class AdjustHelper {
public:
    static AdjustHelper& Instance();

    // `dicparam` may be null; its entries follow the common ad counters.
    void LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam = nullptr);

    static const char* eventName(AdjustEventName index);
};

}  // namespace zentro::sdk
