#include "telemetry/LogEventApi.h"

#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "services/DeviceSide.h"
#include "services/GameHelper.h"
#include "telemetry/ApiManager.h"
#include "telemetry/RunData.h"
#include "telemetry/RunInstance.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <memory>

namespace Myapi {

using zentro::sdk::runNowMs;

LogEventApi& LogEventApi::Instance() {
    // One per run: a test's fresh runtime gets a fresh queue, read from its own data folder.
    static RunInstance<LogEventApi> instance;
    return instance.get([] { return std::unique_ptr<LogEventApi>(new LogEventApi(zentro::sdk::runDataFile(kQueueFileName))); });
}

LogEventApi::LogEventApi(std::filesystem::path file)
    : file_(std::move(file)),
      run_(engine::Runtime::currentOrNull()),
      self_(std::make_shared<LogEventApi*>(this)),
      writer_(makeWriter()) {}

LogEventApi::~LogEventApi() {
    self_.reset();
    writer_.reset();
}

std::unique_ptr<LogQueueWriter> LogEventApi::makeWriter() {
    const std::weak_ptr<LogEventApi*> self = self_;
    engine::Runtime* run = run_;
    return std::make_unique<LogQueueWriter>(LogQueueFile(file_), runNowMs(), &LogEventApi::tooOldToKeep,
                                            [run, self](const ObjectLog& log) {
                                                // Tools without a run have nowhere to post.
                                                if (run == nullptr) return;
                                                run->mainThread().post([self, log] {
                                                    if (const auto api = self.lock()) (*api)->LogEvent(log);
                                                });
                                            });
}

namespace {

using Json = nlohmann::ordered_json;

// Compact, keys in the order they were set, UTF-8 kept as it is (a byte that is not UTF-8 becomes
// U+FFFD rather than throwing: the texts come from settings and remote data).
std::string dump(const Json& record) { return record.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string LogEventApi::loginRecord(const std::string& country) { return dump(Json{{"country", country}}); }

std::string LogEventApi::levelRecord(int level, TypeDif difficulty, int durationSeconds, LevelPassStatus status,
                                     const std::string& where) {
    // The server reads the status as a bare word (Win, not "Win"): not JSON, so it takes the place
    // of a null that stands nowhere else in the record.
    std::string text = dump(Json{{"level", level},
                                 {"levelDifficulty", toString(difficulty)},
                                 {"duration", std::to_string(durationSeconds)},
                                 {"passLevelStatus", nullptr},
                                 {"where", where}});
    static constexpr std::string_view kBare = R"("passLevelStatus":null)";
    const std::size_t at = text.find(kBare);
    text.replace(at + kBare.size() - 4, 4, toString(status));
    return text;
}

std::string LogEventApi::resourceRecord(int level, const std::string& flowType, const std::string& itemType, int itemId,
                                        const std::string& currency, int amount, int valueBefore, int valueAfter,
                                        const std::string& detail) {
    return dump(Json{{"level", level},
                     {"flowType", flowType},
                     {"itemType", itemType},
                     {"itemId", itemId},
                     {"currency", currency},
                     {"amount", amount},
                     {"valueBefore", valueBefore},
                     {"valueAfter", valueAfter},
                     {"dictionaryDetail", detail}});
}

std::string LogEventApi::adRecord(int level, AdsTypeLog type, const std::string& where) {
    return dump(Json{{"level", level}, {"typeAd", toString(type)}, {"where", where}});
}

// An answer counts when the transfer succeeded and the body holds this exact text, with no space
// after the colon. Anything else sends the record to the queue or leaves it there.
bool LogEventApi::isAccepted(bool ok, const std::string& result) {
    return ok && result.find(R"("status":1)") != std::string::npos;
}

std::string LogEventApi::getbaseParam(MyEventLog kind) const {
    const zentro::sdk::AppConfig& config = zentro::sdk::AppConfig::current();
    return fmt::format("{}/api/{}?gameid={}&deviceid={}&platform={}&createTime={}", config.eventLogBaseUrl, toString(kind),
                       config.gameID, deviceId(), platform, runNowMs() / 1000);
}

std::string LogEventApi::deviceId() {
    // The device services clear the all-zero identifier of a device that limits ad tracking; before
    // the scene has made them, the device's own identifier is the one they will read.
    const zentro::sdk::GameHelper* helper = zentro::sdk::GameHelper::Instance();
    if (helper == nullptr) return zentro::plugin::Android::DeviceSide::current()->deviceIdentifier();
    return helper->AdsIdentify.size() > 2 ? helper->AdsIdentify : helper->deviceid;
}

bool LogEventApi::tooOldToKeep(const ObjectLog& log, std::int64_t now) {
    if (log.tryCount < kDropAfterTries || log.logId >= now) return false;
    // Unsigned: the difference of any two 64-bit times fits, however far back a damaged line claims.
    return static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(log.logId) > static_cast<std::uint64_t>(kDropAfterMs);
}

void LogEventApi::logLogin() { LogEvent(MyEventLog::login, loginRecord(PrefsUtil::MemCountryCode)); }

void LogEventApi::logLevel(int level, TypeDif difficulty, LevelPassStatus status, const std::string& where) {
    LogEvent(MyEventLog::logLevel, levelRecord(level, difficulty, GameRes::playedSeconds(), status, where));
    // The timer is cleared after the record has read the played seconds, and just for results that
    // end the level. Play, Play_again and Skip leave it running.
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

void LogEventApi::LogEvent(MyEventLog kind, const std::string& record) {
    // What is posted is what a queue line can hold, so a record sent again from the file is the same.
    std::string jsonData = record;
    if (!ObjectLog::lineSafeJson(jsonData)) {
        engine::Log::warning("event log: a {} record holding a line break is not JSON of ours; not sent", toString(kind));
        return;
    }
    const std::string url = ObjectLog::lineSafeUrl(getbaseParam(kind));
    saveLog(url, jsonData);
    // Logged once queued: a record the log names was made. Its query (the device and the time of
    // making) tells it from a like one made in another second.
    engine::Log::sdk("event log {}: {}", toString(kind), record);
    engine::Log::sdk("event log queued: {}?{}", toString(kind), std::string_view(url).substr(url.find('?') + 1));
}

void LogEventApi::saveLog(const std::string& url, const std::string& jsonData) {
    ObjectLog log;
    log.logId = runNowMs();
    log.url = url;
    log.jsonData = jsonData;
    log.tryCount = 0;
    writer_->add(log.toString());
}

void LogEventApi::LogEvent(const ObjectLog& log) {
    const std::weak_ptr<LogEventApi*> self = self_;
    ApiManager::Instance()._postRequest(log.url, log.jsonData, [self, log](bool ok, const std::string& result) {
        const auto api = self.lock();
        if (!api) return;
        (*api)->lastAnswer_ = Answer{isAccepted(ok, result), result.substr(0, kAnswerKept), runNowMs()};
        if (isAccepted(ok, result)) {
            (*api)->removeLogwhenLogOkOrOvertime(log);
        } else {
            (*api)->writer_->answered(log.serial, false);
        }
    });
}

void LogEventApi::pushMemLog() { writer_->retry(); }

void LogEventApi::removeLogwhenLogOkOrOvertime(const ObjectLog& log) { writer_->answered(log.serial, true); }

void LogEventApi::readLog() {
    writer_.reset();
    writer_ = makeWriter();
}

}  // namespace Myapi
