/*
 * Sends each logged event to two sinks: the engine's at once, the analytics one only when
 * statusInitFir is 1. Until then the event also becomes a QueueLogFir in listWaitLog, which
 * initializeServices replays behind the login event. The three logEvent forms follow the same path
 * and differ in the parameter they carry. User properties and frontCreated each reach one sink
 * only.
 */
#include "telemetry/FirAnalytics.h"

#include "engine/platform/Log.h"
#include "services/AppConfig.h"
#include "telemetry/RunData.h"
#include "telemetry/RunInstance.h"

namespace zentro::sdk {
namespace {

using Params = nlohmann::ordered_json;

// vaInt holds kNoInt unless the event has an integer, which is how the replay tells the forms
// apart.
QueueLogFir waiting(const std::string& name, const std::string& paramName = {}, int vaInt = QueueLogFir::kNoInt,
                    const std::string& vaString = {}) {
    QueueLogFir e;
    e.nameevent = name;
    e.paramName = paramName;
    e.vaInt = vaInt;
    e.vaString = vaString;
    return e;
}

}  // namespace

FirAnalytics& FirAnalytics::Instance() {
    static RunInstance<FirAnalytics> instance;
    // The two switches are read when the run's instance is made; a log that is off gets an empty
    // path, for which EventSink starts no thread and drops its events.
    return instance.get([] {
        const AppConfig& config = AppConfig::current();
        return std::make_unique<FirAnalytics>(
            config.analyticsLog ? runDataFile(kAnalyticsFile) : std::filesystem::path(),
            config.engineAnalyticsLog ? runDataFile(kEngineAnalyticsFile) : std::filesystem::path());
    });
}

FirAnalytics::FirAnalytics(std::filesystem::path analyticsFile, std::filesystem::path engineAnalyticsFile)
    : analytics_(std::move(analyticsFile)), engineAnalytics_(std::move(engineAnalyticsFile)) {}

void FirAnalytics::frontCreated() { sendEngine("Login", Params{{"Login", 1}}); }

void FirAnalytics::sendAnalytics(const std::string& name, const Params& parameters) {
    // The time is taken at sending, so a waiting event carries the time of its replay.
    analytics_.send(runNowMs(), name, parameters);
}

void FirAnalytics::sendEngine(const std::string& name, const Params& parameters) {
    engineAnalytics_.send(runNowMs(), name, parameters);
}

void FirAnalytics::logEvent(const std::string& name) {
    if (statusInitFir == 1) {
        sendAnalytics(name, Params::object());
    } else {
        listWaitLog.push_back(waiting(name));
    }
    sendEngine(name, Params::object());
    engine::Log::sdk("fir log1 event={}", name);
}

void FirAnalytics::logEvent(const std::string& name, const std::string& paramName, int value) {
    if (statusInitFir == 1) {
        sendAnalytics(name, Params{{paramName, value}});
    } else {
        listWaitLog.push_back(waiting(name, paramName, value));
    }
    sendEngine(name, Params{{paramName, value}});
    engine::Log::sdk("fir log2 event={}", name);
}

void FirAnalytics::logEvent(const std::string& name, const std::string& paramName, const std::string& value) {
    if (statusInitFir == 1) {
        sendAnalytics(name, Params{{paramName, value}});
    } else {
        listWaitLog.push_back(waiting(name, paramName, QueueLogFir::kNoInt, value));
    }
    sendEngine(name, Params{{paramName, value}});
    engine::Log::sdk("fir log3 event={}", name);
}

void FirAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    if (statusInitFir != 1) return;
    // Goes out as an event of its own; the engine's service is not told.
    sendAnalytics("user_property", Params{{name, value}});
}

void FirAnalytics::initializeServices() {
    statusInitFir = 1;
    sendAnalytics(kLoginEvent, Params::object());
    for (const QueueLogFir& e : listWaitLog) {
        // An event "level" with "n" and 3 waits with vaInt 3 and leaves as {"n": 3}; one without a
        // parameter has kNoInt and an empty vaString, and leaves with an empty object.
        if (e.vaInt != QueueLogFir::kNoInt) {
            sendAnalytics(e.nameevent, Params{{e.paramName, e.vaInt}});
        } else if (e.vaString.empty()) {
            sendAnalytics(e.nameevent, Params::object());
        } else {
            sendAnalytics(e.nameevent, Params{{e.paramName, e.vaString}});
        }
    }
    // Emptied so that a second call would not send the waiting events again.
    listWaitLog.clear();
}

void FirAnalytics::flush() {
    analytics_.flush();
    engineAnalytics_.flush();
}

}  // namespace zentro::sdk
