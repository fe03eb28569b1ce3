#pragma once

#include "telemetry/EventLogTypes.h"

#include <string>

namespace Myapi {

// Builds the event-log records of level runs and gold changes. Records are handed to LogEvent,
// which for now writes them to the service debug log; delivery to the server and the on-device
// queue come with the event-log client.
class LogEventApi {
public:
    static LogEventApi& Instance();

    std::string platform = "ANDROID";

    void logLevel(int level, TypeDif difficulty, LevelPassStatus status, const std::string& where);
    void logResource(int level, const std::string& flowType, const std::string& itemType, int itemId,
                     const std::string& currency, int amount, int valueBefore, int valueAfter,
                     const std::string& detail);
    // An ad started at placement `where`, at the stored level.
    void LogAds(AdsTypeLog type, const std::string& where);
    void LogEvent(MyEventLog kind, const std::string& jsonData);

    // The record bodies, one JSON object per line, exactly as the server expects them.
    static std::string levelRecord(int level, TypeDif difficulty, int durationSeconds, LevelPassStatus status,
                                   const std::string& where);
    static std::string resourceRecord(int level, const std::string& flowType, const std::string& itemType,
                                      int itemId, const std::string& currency, int amount, int valueBefore,
                                      int valueAfter, const std::string& detail);
    static std::string adRecord(int level, AdsTypeLog type, const std::string& where);
};

}  // namespace Myapi
