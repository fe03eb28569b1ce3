#pragma once

#include "telemetry/EventSink.h"

#include <map>
#include <string>
#include <vector>

namespace zentro::sdk {

// Attribution events the game sends, by their index in listEvent.
enum class AdjustEventName { Show_ads = 0, Watch_ads = 1 };

struct MyAdjustEvent {
    std::string name;
    std::string TokenAndroid;
    std::string TokenIOS;

    const std::string& getEventToken() const { return TokenAndroid; }
};

// Front of the attribution service, started when it is made. Each event carries the stored ad
// counters and push token as partner parameters. On the desktop the service is attribution.jsonl
// in the data folder. One per run.
class AdjustHelper {
public:
    static constexpr const char* kAttributionFile = "attribution.jsonl";

    static AdjustHelper& Instance();
    explicit AdjustHelper(std::filesystem::path attributionFile);

    // `dicparam` may be null; its entries follow the common parameters. Dropped before the
    // service has started.
    void LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam = nullptr);

    // The attribution service's view of the app: its token, and whether it is running.
    std::string appTokenAndroid;
    std::string environment = "sandbox";
    // Indexed by AdjustEventName; the scene's list carries the tokens.
    std::vector<MyAdjustEvent> listEvent{{"Show_ads", "", ""}, {"Watch_ads", "", ""}};
    bool isInit = false;

    void flush() { attribution_.flush(); }

private:
    EventSink attribution_;
};

}  // namespace zentro::sdk
