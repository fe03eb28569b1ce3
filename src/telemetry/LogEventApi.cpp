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
    return instance.get([] {
        std::unique_ptr<LogEventApi> api(new LogEventApi(LogQueueFile(zentro::sdk::runDataFile(kQueueFileName))));
        api->readLog();
        return api;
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

std::string LogEventApi::resourceRecord(int level, const std::string& flowType, const std::string& itemType,
                                        int itemId, const std::string& currency, int amount, int valueBefore,
                                        int valueAfter, const std::string& detail) {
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

bool LogEventApi::isAccepted(bool ok, const std::string& result) {
    return ok && result.find(R"("status":1)") != std::string::npos;
}

std::string LogEventApi::getbaseParam(MyEventLog kind) const {
    const zentro::sdk::AppConfig& config = zentro::sdk::AppConfig::current();
    return fmt::format("{}/api/{}?gameid={}&deviceid={}&platform={}&createTime={}", config.eventLogBaseUrl,
                       toString(kind), config.gameID, deviceId(), platform, runNowMs() / 1000);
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
    engine::Log::sdk("event log {}: {}", toString(kind), record);
    // What is posted is what a queue line can hold, so a record sent again from the file is the same.
    std::string jsonData = record;
    if (!ObjectLog::lineSafeJson(jsonData)) {
        engine::Log::warning("event log: a {} record holding a line break is not JSON of ours; not sent", toString(kind));
        return;
    }
    const std::string url = ObjectLog::lineSafeUrl(getbaseParam(kind));
    ApiManager::Instance()._postRequest(url, jsonData, [url, jsonData](bool ok, const std::string& result) {
        LogEventApi& api = Instance();
        if (isAccepted(ok, result)) {
            api.pushMemLog();
            return;
        }
        api.enqueue(url, jsonData);
    });
}

void LogEventApi::enqueue(const std::string& url, const std::string& jsonData) {
    bool written = false;
    ObjectLog log = saveLog(url, jsonData, written);
    // One that did not reach the file has only memory to wait in, however long the queue.
    if (written && (fileOnly_ > 0 || listQueueLog.size() >= kHeldInMemory)) {
        fileOnly_ += 1;
        return;
    }
    log.serial = nextSerial_++;
    listQueueLog.push_back(std::move(log));
}

void LogEventApi::LogEvent(const ObjectLog& log) {
    const std::uint64_t serial = log.serial;
    ApiManager::Instance()._postRequest(log.url, log.jsonData, [serial](bool ok, const std::string& result) {
        Instance().onRetryAnswer(serial, isAccepted(ok, result));
    });
}

void LogEventApi::pushMemLog() {
    if (listQueueLog.empty()) return;
    // The head is out already: its own chain goes on when the answer comes.
    if (inFlightSerial_ != 0) return;
    ObjectLog& head = listQueueLog.front();
    head.tryCount += 1;
    saveListLog();
    inFlightSerial_ = head.serial;
    LogEvent(head);
}

void LogEventApi::onRetryAnswer(std::uint64_t serial, bool accepted) {
    if (inFlightSerial_ == serial) inFlightSerial_ = 0;
    if (!accepted) return;
    const auto it = std::find_if(listQueueLog.begin(), listQueueLog.end(),
                                 [serial](const ObjectLog& l) { return l.serial == serial; });
    if (it != listQueueLog.end()) removeLogwhenLogOkOrOvertime(*it);
    pushMemLog();
}

ObjectLog LogEventApi::saveLog(const std::string& url, const std::string& jsonData, bool& written) {
    ObjectLog log;
    log.logId = runNowMs();
    log.url = url;
    log.jsonData = jsonData;
    log.tryCount = 0;
    std::string error;
    written = !file_.path().empty() && file_.append(log.toString(), error);
    if (!written && !file_.path().empty()) {
        engine::Log::warning("event log: {} {}; the record waits in memory only", file_.path().string(), error);
    }
    return log;
}

void LogEventApi::saveListLog() {
    std::vector<std::string> tail = fileOnlyLines();
    refill(tail);
    rewrite(std::move(tail));
}

void LogEventApi::rewrite(std::vector<std::string> fileOnly) {
    std::vector<std::string> lines;
    lines.reserve(listQueueLog.size() + fileOnly.size());
    for (const ObjectLog& log : listQueueLog) lines.push_back(log.toString());
    for (std::string& line : fileOnly) lines.push_back(std::move(line));
    std::string error;
    if (!file_.rewrite(lines, error)) {
        engine::Log::warning("event log: {} {}; the file keeps its earlier queue", file_.path().string(), error);
    }
}

std::vector<std::string> LogEventApi::fileOnlyLines() const {
    if (fileOnly_ == 0) return {};
    LogQueueFile::Contents contents;
    bool exists = false;
    std::string error;
    if (!file_.read(contents, exists, error)) {
        engine::Log::warning("event log: {} {}; its records after the first {} are lost", file_.path().string(), error,
                             listQueueLog.size());
        return {};
    }
    std::vector<std::string>& all = contents.lines;
    const std::size_t from = all.size() > fileOnly_ ? all.size() - fileOnly_ : 0;
    return {std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(from)), std::make_move_iterator(all.end())};
}

void LogEventApi::refill(std::vector<std::string>& lines) {
    std::size_t taken = 0;
    for (; taken < lines.size() && listQueueLog.size() < kHeldInMemory; ++taken) {
        ObjectLog log;
        // Written by this run or checked at load, so a bad line here means the file was changed under us.
        if (!log.fromData(lines[taken])) continue;
        log.serial = nextSerial_++;
        listQueueLog.push_back(std::move(log));
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(taken));
    fileOnly_ = lines.size();
}

void LogEventApi::readLog() {
    LogQueueFile::Contents contents;
    bool exists = false;
    std::string error;
    if (!file_.read(contents, exists, error)) {
        const std::filesystem::path aside = file_.moveAside();
        engine::Log::warning("event log: {} {}; moved to {} and the queue starts empty", file_.path().string(), error,
                             aside.empty() ? std::string("nowhere (left in place)") : aside.string());
        listQueueLog.clear();
        return;
    }
    if (!exists) return;
    listQueueLog.clear();
    fileOnly_ = 0;
    const std::int64_t now = runNowMs();
    std::size_t skipped = 0;
    std::vector<std::string> later;  // valid records past the head, left in the file alone
    for (std::string& line : contents.lines) {
        ObjectLog log;
        if (!log.fromData(line) || tooOldToKeep(log, now)) {
            skipped += 1;
            continue;
        }
        if (listQueueLog.size() < kHeldInMemory) {
            log.serial = nextSerial_++;
            listQueueLog.push_back(std::move(log));
        } else {
            later.push_back(std::move(line));
        }
    }
    fileOnly_ = later.size();
    if (skipped > 0) engine::Log::sdk("event log: {} queued lines dropped at load", skipped);
    if (contents.tornTail) engine::Log::warning("event log: {} ended in a line cut short, dropped", file_.path().string());
    // A line cut short at its end would swallow the next append, and a dropped line among the last
    // ones would be taken for a record waiting there: the file is written afresh.
    if (contents.tornTail || (skipped > 0 && fileOnly_ > 0)) rewrite(std::move(later));
}

void LogEventApi::removeLogwhenLogOkOrOvertime(const ObjectLog& log) {
    const std::uint64_t serial = log.serial;
    const auto it = std::find_if(listQueueLog.begin(), listQueueLog.end(),
                                 [serial](const ObjectLog& l) { return l.serial == serial; });
    if (it == listQueueLog.end()) return;
    listQueueLog.erase(it);
    saveListLog();
}

}  // namespace Myapi
