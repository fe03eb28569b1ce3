#pragma once

#include <fmt/format.h>

#include <iterator>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error, Off };

// The process-wide log. Lines go to a file in the data folder (every level) and to standard error
// from a chosen level up. Safe to call from any thread: ad and network workers log too.
//
// Every line is written with its control characters escaped (a line break as \n, the rest of
// C0 and DEL as \xNN), so text from outside (links, remote values, file names) can never start
// a line of its own that reads as the game's.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Past this size the file is rotated (munchdash.log -> munchdash.1.log -> munchdash.2.log, the
    // oldest dropped), so a game played daily keeps its recent history and not years of it.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr std::size_t kOldFilesKept = 2;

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
        writeFormatted(LogLevel::Debug, "", f, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void info(fmt::format_string<Args...> f, Args&&... args) {
        writeFormatted(LogLevel::Info, "", f, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void warning(fmt::format_string<Args...> f, Args&&... args) {
        writeFormatted(LogLevel::Warning, "", f, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void error(fmt::format_string<Args...> f, Args&&... args) {
        writeFormatted(LogLevel::Error, "", f, std::forward<Args>(args)...);
    }
    // The service layer's debug channel: every line carries the "mysdk: " prefix.
    template <class... Args>
    static void sdk(fmt::format_string<Args...> f, Args&&... args) {
        writeFormatted(LogLevel::Debug, "mysdk: ", f, std::forward<Args>(args)...);
    }

private:
    // Formats into a buffer on the stack: a line logged from the frame loop costs no allocation.
    template <class... Args>
    static void writeFormatted(LogLevel level, std::string_view prefix, fmt::format_string<Args...> f, Args&&... args) {
        fmt::memory_buffer line;
        line.append(prefix.data(), prefix.data() + prefix.size());
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        write(level, std::string_view(line.data(), line.size()));
    }
};

// The log's escaping, for a message shown elsewhere (standard error, a dialog) that quotes text
// from outside: a line break in a flag's value, a file name or a key stays on the message's line.
std::string escapeControls(std::string_view text);
// Whether `text` holds a character escapeControls escapes (C0 or DEL).
bool hasControls(std::string_view text);

std::string_view toString(LogLevel level);
// Accepts "debug", "info", "warning", "error", "off"; false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);

}  // namespace engine
