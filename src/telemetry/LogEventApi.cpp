#include "telemetry/LogEventApi.h"

#include "engine/platform/Log.h"
#include "save/GameRes.h"

#include <fmt/format.h>

namespace Myapi {

LogEventApi& LogEventApi::Instance() {
    static LogEventApi instance;
    return instance;
}

std::string LogEventApi::levelRecord(int level, TypeDif difficulty, int durationSeconds, LevelPassStatus status,
                                     const std::string& where) {
    return fmt::format(R"({{"level":{0},"levelDifficulty":"{1}","duration":"{2}","passLevelStatus":{3},"where":"{4}"}})",
                       level, toString(difficulty), durationSeconds, toString(status), where);
}

std::string LogEventApi::resourceRecord(int level, const std::string& flowType, const std::string& itemType,
                                        int itemId, const std::string& currency, int amount, int valueBefore,
                                        int valueAfter, const std::string& detail) {
    return fmt::format(
        R"({{"level":{0},"flowType":"{1}","itemType":"{2}","itemId":{3},"currency":"{4}","amount":{5},"valueBefore":{6},"valueAfter":{7},"dictionaryDetail":"{8}"}})",
        level, flowType, itemType, itemId, currency, amount, valueBefore, valueAfter, detail);
}

std::string LogEventApi::adRecord(int level, AdsTypeLog type, const std::string& where) {
    return fmt::format(R"({{"level":{0},"typeAd":"{1}","where":"{2}"}})", level, toString(type), where);
}

void LogEventApi::logLevel(int level, TypeDif difficulty, LevelPassStatus status, const std::string& where) {
    LogEvent(MyEventLog::logLevel, levelRecord(level, difficulty, GameRes::playedSeconds(), status, where));
    if (status == LevelPassStatus::Win || status == LevelPassStatus::Lose) GameRes::clearLevelTimer();
}

void LogEventApi::logResource(int level, const std::string& flowType, const std::string& itemType, int itemId,
                              const std::string& currency, int amount, int valueBefore, int valueAfter,
                              const std::string& detail) {
    LogEvent(MyEventLog::logResource,
             resourceRecord(level, flowType, itemType, itemId, currency, amount, valueBefore, valueAfter, detail));
}

void LogEventApi::LogAds(AdsTypeLog type, const std::string& where) {
    LogEvent(MyEventLog::logAd, adRecord(GameRes::Level, type, where));
}

void LogEventApi::LogEvent(MyEventLog kind, const std::string& jsonData) {
    engine::Log::sdk("event log {}: {}", toString(kind), jsonData);
}

}  // namespace Myapi
