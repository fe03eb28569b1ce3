#pragma once

#include "telemetry/EventSink.h"
#include "telemetry/QueueLogFir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace zentro::sdk {

// The analytics side of FIRhelper: events logged before the analytics service is ready wait in
// listWaitLog and are sent, after its login event, once it is; the engine's analytics service
// hears of each event at once. On the desktop both services are files of the data folder,
// analytics.jsonl and engine-analytics.jsonl. One per run, made on first use, so events raised
// before the scene's front exists (or in a run without one) are kept too.
class FirAnalytics {
public:
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kEngineAnalyticsFile = "engine-analytics.jsonl";
    // The analytics service's own login event.
    static constexpr const char* kLoginEvent = "login";

    static FirAnalytics& Instance();
    FirAnalytics(std::filesystem::path analyticsFile, std::filesystem::path engineAnalyticsFile);

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const std::string& paramName, int value);
    void logEvent(const std::string& name, const std::string& paramName, const std::string& value);
    // Sets a user property once the service is ready; before that it is not kept.
    void setUserProperty(const std::string& name, const std::string& value);

    // The scene's front came to be: the engine's service hears the launch's "Login", whether or
    // not the analytics service ever becomes available.
    void frontCreated();
    // The analytics service became available: its login event, then what waited, in order.
    void initializeServices();

    // 1 once the analytics service is ready.
    int statusInitFir = 0;
    // Belongs to the run's front, so a new run starts with it empty.
    std::vector<QueueLogFir> listWaitLog;

    // Waits until both services' files hold every event sent so far.
    void flush();

private:
    void sendAnalytics(const std::string& name, const nlohmann::ordered_json& parameters);
    void sendEngine(const std::string& name, const nlohmann::ordered_json& parameters);

    EventSink analytics_;
    EventSink engineAnalytics_;
};

}  // namespace zentro::sdk
