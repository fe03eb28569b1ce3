#pragma once

#include "engine/scene/Component.h"
#include "telemetry/EventSink.h"

#include <map>
#include <string>
#include <vector>

namespace zentro::sdk {

// Attribution events the game sends, by their index in listEvent.
enum class AdjustEventName { Show_ads = 0, Watch_ads = 1 };

// The attribution service's levels of its own log, most talkative first.
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct MyAdjustEvent {
    std::string name;
    std::string TokenAndroid;
    std::string TokenIOS;

    const std::string& getEventToken() const { return TokenAndroid; }
};

// Front of the attribution service, started when the scene makes it. Each event carries the stored
// ad counters and push token as partner parameters; the service hears when the app leaves the
// foreground and comes back. On the desktop the service is attribution.jsonl in the data folder,
// and what it was started with and told is kept here for a look. One per run; a later copy
// destroys itself. Main thread only.
class AdjustHelper final : public engine::Component {
public:
    static constexpr const char* kAttributionFile = "attribution.jsonl";

    // Set with the scene.
    struct Settings {
        std::string appTokenAndroid;
        std::string appTokeniOS;
        std::string environment = "sandbox";  // or "production"
        AdjustLogLevel logLevel = AdjustLogLevel::Info;
        bool sendInBackground = false;
        bool eventBuffering = false;
        bool launchDeferredDeeplink = true;
        // Indexed by AdjustEventName; the scene's list carries the tokens.
        std::vector<MyAdjustEvent> listEvent{{"Show_ads", "", ""}, {"Watch_ads", "", ""}};
    };

    // What the service was started with, as it took it.
    struct StartConfig {
        std::string appToken;
        std::string environment;
        AdjustLogLevel logLevel = AdjustLogLevel::Info;
        // The service silences its own log only when asked to at its start.
        bool allowSuppressLogLevel = false;
        bool sendInBackground = false;
        bool eventBuffering = false;
        bool launchDeferredDeeplink = true;
    };

    AdjustHelper();
    explicit AdjustHelper(Settings settings);

    // Null until the scene made one; events sent before are dropped.
    static AdjustHelper* Instance();

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // `dicparam` may be null; its entries follow the common parameters. Dropped before the
    // service has started.
    void LogEvent(AdjustEventName index, const std::map<std::string, std::string>* dicparam = nullptr);

    Settings settings;
    bool isInit = false;

    // The desktop service's view: how it was started, and whether the app is in the background
    // by what it was told.
    const StartConfig& startConfig() const { return started_; }
    bool inBackground() const { return inBackground_; }

    void flush() { attribution_.flush(); }

private:
    EventSink attribution_;
    StartConfig started_;
    bool inBackground_ = false;
};

}  // namespace zentro::sdk
