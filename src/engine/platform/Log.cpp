#include "engine/platform/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    LogLevel consoleLevel = LogLevel::Warning;
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;
};

LogState& state() {
    static LogState s;
    return s;
}

// Written into the caller's buffer: lines logged during play allocate nothing.
std::string_view timestamp(std::array<char, 32>& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    const auto end = fmt::format_to_n(out.data(), out.size(), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return {out.data(), std::min(end.size, out.size())};
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "off";
}

bool parseLogLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (text == toString(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

bool Log::openFile(const std::filesystem::path& file, std::string* error) {
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (f == nullptr) {
        if (error != nullptr) *error = fmt::format("cannot open log file {}", file.string());
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = f;
    return true;
}

void Log::closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
}

void Log::setConsoleLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const int id = s.nextSinkId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) {
        std::array<char, 32> stamp{};
        fmt::print(s.file, "{} [{}] {}\n", timestamp(stamp), toString(level), line);
        std::fflush(s.file);
    }
    if (level >= s.consoleLevel && level != LogLevel::Off) {
        fmt::print(stderr, "[{}] {}\n", toString(level), line);
    }
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

}  // namespace engine
