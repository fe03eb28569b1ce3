#include "engine/platform/Log.h"

#include "engine/platform/PrivateFile.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

using FileSink = spdlog::sinks::rotating_file_sink_st;
using ConsoleSink = spdlog::sinks::stderr_sink_st;

// One mutex orders the file, standard error and the extra sinks alike, so spdlog's single-threaded
// sinks do: their own locks would only be taken under ours.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<FileSink> file;
    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
    spdlog::logger logger{"munchdash"};
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;
    // Said once the file is open: a link found where the file should be, and where it went.
    std::string linkNotice;

    LogState() {
        console->set_formatter(std::make_unique<spdlog::pattern_formatter>("[%l] %v"));
        console->set_level(spdlog::level::warn);
        logger.set_level(spdlog::level::trace);
        // A line is on disk before the call returns, so a crash right after still leaves it.
        logger.flush_on(spdlog::level::trace);
        useSinks();
    }
    void sayLinkNotice() {
        if (linkNotice.empty()) return;
        logger.warn(linkNotice);
        linkNotice.clear();
    }
    void useSinks() {
        logger.sinks().clear();
        if (file) logger.sinks().push_back(file);
        logger.sinks().push_back(console);
    }
};

// Never destroyed: a worker thread (a link opener's reaper, an ad network) may still log while
// the process exits and the statics go.
LogState& state() {
    static LogState* s = new LogState();
    return *s;
}

spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::off;
}

bool isControl(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Returns `line` itself when it has nothing to escape, else its escaped copy in `out`: a line
// logged from the frame loop costs no allocation.
std::string_view escapeInto(std::string_view line, fmt::memory_buffer& out) {
    if (!hasControls(line)) return line;
    const auto append = [&out](std::string_view text) { out.append(text.data(), text.data() + text.size()); };
    for (const char c : line) {
        if (c == '\n') {
            append("\\n");
        } else if (c == '\r') {
            append("\\r");
        } else if (c == '\t') {
            append("\\t");
        } else if (isControl(c)) {
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned char>(c));
        } else {
            out.push_back(c);
        }
    }
    return {out.data(), out.size()};
}

}  // namespace

bool hasControls(std::string_view text) { return std::any_of(text.begin(), text.end(), isControl); }

std::string escapeControls(std::string_view text) {
    fmt::memory_buffer escaped;
    return std::string(escapeInto(text, escaped));
}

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
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // spdlog opens the file by its name, at start and after each rotation (then under this lock,
    // inside a write): before it does, the name is made to hold a private regular file of ours,
    // never a link planted there.
    spdlog::file_event_handlers handlers;
    handlers.before_open = [&s](const spdlog::filename_t& name) {
        std::string why;
        std::filesystem::path aside;
        if (!preparePrivateFile(name, why, &aside)) throw spdlog::spdlog_ex(why);
        if (!aside.empty()) {
            s.linkNotice = fmt::format("{} was a symbolic link, not the game's log; moved aside to {}", name, aside.string());
        }
    };
    std::shared_ptr<FileSink> sink;
    try {
        sink = std::make_shared<FileSink>(file.string(), kMaxFileBytes, kOldFilesKept, false, handlers);
    } catch (const spdlog::spdlog_ex& e) {
        if (error != nullptr) *error = fmt::format("cannot open log file {}: {}", file.string(), e.what());
        return false;
    }
    sink->set_formatter(
        std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%eZ [%l] %v", spdlog::pattern_time_type::utc));
    s.file = std::move(sink);
    s.useSinks();
    s.sayLinkNotice();
    return true;
}

void Log::closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The logger still shares the sink; the file closes when useSinks drops that last reference.
    s.file.reset();
    s.useSinks();
}

void Log::setConsoleLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.console->set_level(toSpdlog(level));
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing one a second time erases nothing and cannot hit a newer
    // sink.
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
    if (level == LogLevel::Off) return;
    fmt::memory_buffer escaped;
    const std::string_view text = escapeInto(line, escaped);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.logger.log(toSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
    for (auto& [id, sink] : s.sinks) sink(level, text);
    s.sayLinkNotice();
}

}  // namespace engine
