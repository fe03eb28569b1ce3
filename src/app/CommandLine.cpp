#include "app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>

namespace {

bool parseCount(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CommandLine::usage() {
    return "Usage: munchdash [options]\n"
           "\n"
           "Munch Dash: hold to run, drag to steer, eat to grow, and slap the boss at the end.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or sound device\n"
           "  --frames N          run N ticks (60 a second), then quit\n"
           "  --autoplay          let the bot play\n"
           "  --levels N          with --autoplay: quit after N runs of a track\n"
           "  --seed N            seed of the game's random source (default 1)\n"
           "  --data-dir DIR      data folder (default $XDG_DATA_HOME/munchdash)\n"
           "  --screenshot FILE   save the last frame drawn as a PNG, then quit (60 ticks unless --frames)\n"
           "  --config FILE       app settings (JSON) read after the data folder's munchdash.json\n"
           "  --report json       print a JSON summary of the run on standard output\n"
           "  --log-level LEVEL   standard-error log level: debug, info, warning, error, off\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n";
}

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = fmt::format("option '{}' needs a value", arg);
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--frames" || arg == "--seed" || arg == "--levels") {
            if (!value(v)) return false;
            std::uint64_t n = 0;
            if (!parseCount(v, n)) {
                error = fmt::format("option '{}' needs a whole number of 0 or more, not '{}'", arg, v);
                return false;
            }
            if (arg == "--frames") {
                out.frames = n;
            } else if (arg == "--levels") {
                out.levels = n;
            } else {
                out.seed = n;
            }
        } else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--config") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = fmt::format("option '{}' needs a non-empty path", arg);
                return false;
            }
            auto& slot = arg == "--data-dir" ? out.dataDir : arg == "--config" ? out.config : out.screenshot;
            slot = std::filesystem::path(v);
        } else if (arg == "--report") {
            if (!value(v)) return false;
            if (v != "json") {
                error = fmt::format("option '--report' knows only 'json', not '{}'", v);
                return false;
            }
            out.reportJson = true;
        } else if (arg == "--log-level") {
            if (!value(v)) return false;
            if (!engine::parseLogLevel(v, out.consoleLogLevel)) {
                error = fmt::format("option '--log-level' needs debug, info, warning, error or off, not '{}'", v);
                return false;
            }
        } else {
            error = fmt::format("unknown option '{}' (see --help)", arg);
            return false;
        }
    }
    if (out.headless && out.screenshot) {
        error = "option '--screenshot' needs the window and cannot be used with --headless";
        return false;
    }
    if (out.levels && !out.autoplay) {
        error = "option '--levels' counts the bot's runs and needs --autoplay";
        return false;
    }
    return true;
}
