// munchdash-eventlog: a loopback event-log server for local runs, tests and soak runs.
#include "EventLogServer.h"
#include "ModeSchedule.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Ends the run: the signal handler only sets this flag, and the main loop, sleepFor and the retry
// of listen() all poll it, so shutdown happens on the main thread and not inside the handler.
std::atomic<bool> g_quit{false};

void onSignal(int /*signal*/) { g_quit = true; }

// Sleeps in 20 ms slices, so a signal cuts even a span of many minutes short almost at once. Zero
// seconds returns without sleeping.
void sleepFor(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_quit && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Munch Dash event-log server on loopback: keeps every record and answers {\"status\":1}"};
    EventLogServer::Options options;
    options.port = 8731;
    std::string records;
    std::string mode = "accept";
    double flap = 0.0;
    double quietAfter = 0.0;
    std::uint64_t seed = 1;
    app.add_option("--port", options.port, "port on 127.0.0.1 (0: any free one)")->check(CLI::Range(0, 65535));
    app.add_option("--records", records, "file that gets one JSON object a line per kept record")->required();
    app.add_option("--mode", mode, "accept, refuse (500), garbage, slow or drop (cut the answer)")
        ->check(CLI::IsMember({"accept", "refuse", "garbage", "slow", "drop"}));
    app.add_option("--slow", options.slowSeconds, "seconds a slow answer takes")->check(CLI::Range(0.0, 600.0));
    app.add_option("--flap", flap, "every about this many seconds pick a failure, or go away, at random")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--quiet-after", quietAfter, "with --flap: accept everything after this many seconds")
        ->check(CLI::Range(0.0, 1e6));
    app.add_option("--seed", seed, "seed of the flapping");
    CLI11_PARSE(app, argc, argv);

    options.recordsFile = records;
    EventLogServer server;
    EventLogServer::Mode initial = EventLogServer::Mode::Accept;
    EventLogServer::parseMode(mode, initial);
    server.setMode(initial);
    std::string error;
    if (!server.start(options, error)) {
        fmt::print(stderr, "munchdash-eventlog: {}\n", error);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    fmt::print("listening on {}\n", server.baseUrl());
    std::fflush(stdout);

    ModeSchedule schedule({.mode = initial, .flapSeconds = flap, .quietAfterSeconds = quietAfter, .seed = seed});
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    while (!g_quit) {
        const ModeSchedule::Spell spell = schedule.next(elapsed());
        if (spell.announced) {
            fmt::print("{} for {:.1f} s\n", spell.away ? "away" : EventLogServer::modeName(spell.mode), spell.seconds);
            std::fflush(stdout);
        }
        if (spell.away) {
            server.goAway();
            sleepFor(spell.seconds);
            while (!g_quit && !server.listen(error)) sleepFor(0.5);
            continue;
        }
        server.setMode(spell.mode);
        sleepFor(spell.seconds);
    }
    server.stop();
    fmt::print("{} requests, {} records kept, {} of them with an answer cut or slow\n", server.requests(),
               server.records().size(), server.unsureAnswers());
    return 0;
}
