#pragma once

#include "telemetry/EventLogTypes.h"
#include "telemetry/LogQueueFile.h"
#include "telemetry/ObjectLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Myapi {

// The event log: builds the records of logins, levels, gold changes and ads, posts each at once
// and keeps what failed in the queue file "log.dat" of the data folder, retried head first after
// each success. One per run; the first use loads the queue.
//
// Only the queue's first kHeldInMemory records are kept in memory; the later ones wait in the
// file alone (always its last lines, since each is appended there) and are read back in as the
// head drains, so a long time offline costs the game no memory.
//
// Unlike a chain per success, a record is never in flight twice: a retry chain that finds the
// head already posted ends there, and the chain that posted it carries on when the answer comes.
class LogEventApi {
public:
    static constexpr const char* kQueueFileName = "log.dat";
    // Records retried this often and older than this are dropped at the next start.
    static constexpr int kDropAfterTries = 4;
    static constexpr std::int64_t kDropAfterMs = 259'200'000;
    static constexpr std::size_t kHeldInMemory = 64;

    static LogEventApi& Instance();

    std::string platform = "ANDROID";
    // The head of the queue file, oldest first: all of it while it has at most kHeldInMemory records.
    std::vector<ObjectLog> listQueueLog;
    // Records queued, in memory and in the file alone.
    std::size_t queuedCount() const { return listQueueLog.size() + fileOnly_; }

    void logLogin();
    void logLevel(int level, TypeDif difficulty, LevelPassStatus status, const std::string& where);
    void logResource(int level, const std::string& flowType, const std::string& itemType, int itemId,
                     const std::string& currency, int amount, int valueBefore, int valueAfter,
                     const std::string& detail);
    // An ad started at placement `where`, at the stored level.
    void LogAds(AdsTypeLog type, const std::string& where);

    // Retries the head of the queue; each success moves on to the next record.
    void pushMemLog();
    // Posts a new record; a failure queues it.
    void LogEvent(MyEventLog kind, const std::string& record);
    // Posts the queued record, the head, whose tryCount was raised and written.
    void LogEvent(const ObjectLog& log);

    // base address + "/api/" + kind + the query of game, device, platform and time, unescaped.
    std::string getbaseParam(MyEventLog kind) const;
    // The device as the records name it: its advertising identifier when one longer than 2
    // characters is known, else the device's own identifier.
    static std::string deviceId();
    // Tried kDropAfterTries times and older than kDropAfterMs at `now`.
    static bool tooOldToKeep(const ObjectLog& log, std::int64_t now);

    // Appends a new record to the file; `written` says whether it got there.
    ObjectLog saveLog(const std::string& url, const std::string& jsonData, bool& written);
    void saveListLog();
    void readLog();
    void removeLogwhenLogOkOrOvertime(const ObjectLog& log);

    // The server took the record: a whole answer holding "status":1 (a plain substring test).
    static bool isAccepted(bool ok, const std::string& result);

    // The record bodies, one JSON object per line, exactly as the server expects them.
    static std::string loginRecord(const std::string& country);
    static std::string levelRecord(int level, TypeDif difficulty, int durationSeconds, LevelPassStatus status,
                                   const std::string& where);
    static std::string resourceRecord(int level, const std::string& flowType, const std::string& itemType,
                                      int itemId, const std::string& currency, int amount, int valueBefore,
                                      int valueAfter, const std::string& detail);
    static std::string adRecord(int level, AdsTypeLog type, const std::string& where);

    // True while the queue's head is posted and not yet answered.
    bool headInFlight() const { return inFlightSerial_ != 0; }

private:
    explicit LogEventApi(LogQueueFile file) : file_(std::move(file)) {}

    void onRetryAnswer(std::uint64_t serial, bool accepted);
    // A record no server took: appended to the file, and held in memory while the head has room.
    void enqueue(const std::string& url, const std::string& jsonData);
    // The file's last fileOnly_ lines: the records that wait there alone.
    std::vector<std::string> fileOnlyLines() const;
    // Takes records from the front of `lines` (file-only ones) into memory while the head has room.
    void refill(std::vector<std::string>& lines);
    // Replaces the file by the records in memory followed by `fileOnly`.
    void rewrite(std::vector<std::string> fileOnly);

    LogQueueFile file_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t inFlightSerial_ = 0;
    std::size_t fileOnly_ = 0;  // records after the head, in the file alone: its last lines
};

}  // namespace Myapi
