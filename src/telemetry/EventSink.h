#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zentro::sdk {

// The desktop's stand-in of an outside event service (analytics, engine analytics, attribution):
// each event becomes one JSON object a line in a file of the data folder, {"time", "name",
// "parameters", "token"}. A thread of its own writes the lines, so the tick never waits on the
// disk. Without a file it drops what it is sent.
class EventSink {
public:
    explicit EventSink(std::filesystem::path file);
    ~EventSink();
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    void send(std::int64_t timeMs, std::string_view name, const nlohmann::ordered_json& parameters, std::string_view token = {});
    // Waits until every line sent so far is in the file.
    void flush();

private:
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::string> pending_;
    std::size_t inHand_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace zentro::sdk
