#pragma once

#include "telemetry/EventLogTypes.h"
#include "telemetry/LogQueueWriter.h"
#include "telemetry/ObjectLog.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace Myapi {

// The event log: builds the records of logins, levels, gold changes and ads and hands each to the
// queue (LogQueueWriter), which writes it to "log.dat" of the data folder before it is posted and
// removes it once the server accepted it; this class posts what the queue hands back. One per run;
// the first use loads the queue. Main thread only; the disk is the queue's thread's.
class LogEventApi {
public:
    static constexpr const char* kQueueFileName = "log.dat";
    // Records retried this often and older than this are dropped at the next start.
    static constexpr int kDropAfterTries = 4;
    static constexpr std::int64_t kDropAfterMs = 259'200'000;

    static LogEventApi& Instance();
    ~LogEventApi();

    std::string platform = "ANDROID";

    void logLogin();
    void logLevel(int level, TypeDif difficulty, LevelPassStatus status, const std::string& where);
    void logResource(int level, const std::string& flowType, const std::string& itemType, int itemId, const std::string& currency,
                     int amount, int valueBefore, int valueAfter, const std::string& detail);
    // An ad started at placement `where`, at the stored level.
    void LogAds(AdsTypeLog type, const std::string& where);

    // Posts what waits in the queue, head first, as far as the bound on posts in flight allows.
    void pushMemLog();
    // Queues a new record, to be posted once it is on disk.
    void LogEvent(MyEventLog kind, const std::string& record);
    // Posts a record the queue handed back.
    void LogEvent(const ObjectLog& log);

    // base address + "/api/" + kind + the query of game, device, platform and time, unescaped.
    std::string getbaseParam(MyEventLog kind) const;
    // The device as the records name it: its advertising identifier when one longer than 2
    // characters is known, else the device's own identifier.
    static std::string deviceId();
    // Tried kDropAfterTries times and older than kDropAfterMs at `now`.
    static bool tooOldToKeep(const ObjectLog& log, std::int64_t now);

    // Hands a new record (time now, tried 0 times) to the queue.
    void saveLog(const std::string& url, const std::string& jsonData);
    // Loads the queue from the file again, as a start does.
    void readLog();
    // The server took the record: it leaves the queue.
    void removeLogwhenLogOkOrOvertime(const ObjectLog& log);

    // The server took the record: a whole answer holding "status":1 (a plain substring test).
    static bool isAccepted(bool ok, const std::string& result);

    // The record bodies, one JSON object per line, exactly as the server expects them.
    static std::string loginRecord(const std::string& country);
    static std::string levelRecord(int level, TypeDif difficulty, int durationSeconds, LevelPassStatus status,
                                   const std::string& where);
    static std::string resourceRecord(int level, const std::string& flowType, const std::string& itemType, int itemId,
                                      const std::string& currency, int amount, int valueBefore, int valueAfter,
                                      const std::string& detail);
    static std::string adRecord(int level, AdsTypeLog type, const std::string& where);

    // Waits for the queue's thread to finish what it was handed; tests and tools look after it.
    void flush() { writer_->flush(); }
    // Records not yet accepted, and the first of them, after a flush.
    std::size_t queuedCount() {
        flush();
        return writer_->queued();
    }
    std::vector<ObjectLog> queueHead() { return writer_->head(); }
    // Posts out and not yet answered.
    std::size_t inFlight() const { return writer_->inFlight(); }
    // Records not yet accepted as last counted, and records kept nowhere; neither waits on the
    // queue's thread.
    std::size_t waiting() const { return writer_->queued(); }
    std::size_t lost() const { return writer_->lost(); }

    // The server's last answer to a post, its start kept (the server is not ours to trust with
    // memory); none before the first.
    struct Answer {
        bool accepted = false;
        std::string text;
        std::int64_t atMs = 0;
    };
    static constexpr std::size_t kAnswerKept = 200;
    const std::optional<Answer>& lastAnswer() const { return lastAnswer_; }

private:
    explicit LogEventApi(std::filesystem::path file);
    std::unique_ptr<LogQueueWriter> makeWriter();

    std::filesystem::path file_;
    engine::Runtime* run_;
    // Records handed over from the queue's thread reach this object only while it lives.
    std::shared_ptr<LogEventApi*> self_;
    std::unique_ptr<LogQueueWriter> writer_;
    std::optional<Answer> lastAnswer_;
};

}  // namespace Myapi
