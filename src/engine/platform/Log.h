#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error, Off };

// The process-wide log. Lines go to a file in the data folder (every level) and to standard error
// from a chosen level up. Safe to call from any thread: ad and network workers log too.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Opens (appends to) the log file; returns false with the reason in `error` when it cannot.
    static bool openFile(const std::filesystem::path& file, std::string* error = nullptr);
    static void closeFile();
    static void setConsoleLevel(LogLevel level);
    // Extra sinks see every line; tests use them to read what was logged. Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static void write(LogLevel level, std::string_view line);

    template <class... Args>
    static void debug(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void info(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void warning(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void error(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    // The service layer's debug channel: every line carries the "mysdk: " prefix.
    template <class... Args>
    static void sdk(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Debug, "mysdk: " + fmt::format(f, std::forward<Args>(args)...));
    }
};

std::string_view toString(LogLevel level);
// Accepts "debug", "info", "warning", "error", "off"; false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);

}  // namespace engine
