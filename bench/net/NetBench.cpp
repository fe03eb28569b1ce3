#include "EventLogServer.h"
#include "engine/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SettingsStore.h"
#include "services/AppConfig.h"
#include "support/LoopbackListener.h"
#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "telemetry/LogEventApi.h"
#include "telemetry/LogQueueWriter.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A server that takes connections into its backlog and never answers: requests stay in flight.
class SilentListener {
public:
    int port() const { return socket_.port(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(socket_.port()) + "/api/logAd"; }

private:
    LoopbackListener socket_{1024};
};

std::filesystem::path freshFolder() {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A port nothing listens on: one the kernel gave a listener that is closed again.
int closedPort() { return LoopbackListener(1).port(); }

// The headless program's settings pointing the event log at `baseUrl`.
void writeSettings(const std::filesystem::path& dir, const std::string& baseUrl) {
    std::ofstream(dir / "munchdash.json") << fmt::format(R"({{"eventLogBaseUrl": "{}", "quitGraceSeconds": 0.5}})", baseUrl)
                                          << '\n';
}

// One run of the headless program on `dir`: its report (when asked for with --report json) and
// its peak resident memory in MiB; nothing when it failed.
struct Run {
    nlohmann::json report;
    double peakMiB = 0;
};
std::optional<Run> runHeadless(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> args{headlessProgramPath().string(), "--headless", "--data-dir", dir.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::string out;
    std::string err;
    rusage usage{};
    if (runProgram(args, {}, &err, &out, &usage) != 0) return std::nullopt;
    Run run;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!out.empty()) run.report = nlohmann::json::parse(out, nullptr, false);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A queue file of about `bytes` bytes in the game's line format, records of every kind made now
// and never tried, addressed to `baseUrl`.
void writeQueueFile(const std::filesystem::path& file, const std::string& baseUrl, std::size_t bytes) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string query = fmt::format(
        "gameid=17&deviceid=b032bdce-23a2-4ae3-97de-b935ddcb81d2&platform=ANDROID&createTime={}", now / 1000);
    const std::array<std::pair<const char*, std::string>, 4> kinds{{
        {"logLevel", Myapi::LogEventApi::levelRecord(12, Myapi::TypeDif::Normal, 42, Myapi::LevelPassStatus::Win, "Boxing")},
        {"logResource", Myapi::LogEventApi::resourceRecord(12, "source", "gold", 1, "gold", 240, 1200, 1440, "EndLevelWin")},
        {"logAd", Myapi::LogEventApi::adRecord(12, Myapi::AdsTypeLog::Reward, "MoreCoinWinLevel")},
        {"login", Myapi::LogEventApi::loginRecord("vn")},
    }};
    std::ofstream out(file, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t i = 0; written < bytes; ++i) {
        Myapi::ObjectLog log;
        log.logId = now + static_cast<std::int64_t>(i / 8);
        log.url = fmt::format("{}/api/{}?{}", baseUrl, kinds[i % kinds.size()].first, query);
        log.jsonData = kinds[i % kinds.size()].second;
        const std::string line = log.toString() + '\n';
        out << line;
        written += line.size();
    }
}

// One poll of the client, as every tick makes it, with state.range(0) posts waiting for an answer.
void BM_PollWithPostsInFlight(benchmark::State& state) {
    SilentListener listener;
    engine::HttpClient client;
    for (int i = 0; i < state.range(0); ++i) {
        engine::HttpRequest r;
        r.method = engine::HttpRequest::Method::Post;
        r.url = listener.url();
        r.body = R"(%7b%22level%22%3a3%7d)";
        r.timeoutMs = 600'000;
        client.start(r, [](const engine::HttpResponse&) {});
    }
    // Connected and sent: what is left is waiting.
    for (int i = 0; i < 200; ++i) client.poll();
    for (auto _ : state) client.poll();
    state.counters["in_flight"] = static_cast<double>(client.inFlight());
}
BENCHMARK(BM_PollWithPostsInFlight)->Arg(0)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kNanosecond);

// A whole engine tick of an empty scene, with and without a post in flight.
void BM_EmptyTick(benchmark::State& state) {
    SilentListener listener;
    engine::Runtime rt;
    if (state.range(0) > 0) {
        engine::HttpRequest r;
        r.url = listener.url();
        r.timeoutMs = 600'000;
        rt.http().start(r, [](const engine::HttpResponse&) {});
        for (int i = 0; i < 200; ++i) rt.tick();
    }
    for (auto _ : state) rt.tick();
}
BENCHMARK(BM_EmptyTick)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Records a second the event log gets accepted by the loopback server: made, posted, answered,
// each success retrying the (empty) queue, while the loop ticks without pause.
void BM_RecordsPerSecond(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        EventLogServer server;
        std::string error;
        server.start({}, error);
        engine::Runtime rt;
        rt.setStore(engine::SettingsStore::open(dir / "settings.sqlite", error));
        rt.setDataFolder(dir);
        zentro::sdk::AppConfig config;
        config.eventLogBaseUrl = server.baseUrl();
        zentro::sdk::AppConfig::setCurrent(config);
        Myapi::LogEventApi& api = Myapi::LogEventApi::Instance();
        const auto batch = static_cast<int>(state.range(0));
        for (auto _ : state) {
            for (int i = 0; i < batch; ++i) api.LogAds(Myapi::AdsTypeLog::Reward, "ShopSkin");
            do {
                api.flush();
                rt.tick();
            } while (rt.http().inFlight() > 0 || api.inFlight() > 0 || !rt.mainThread().empty());
        }
        state.SetItemsProcessed(state.iterations() * batch);
        state.counters["queued"] = static_cast<double>(api.queuedCount());
        zentro::sdk::AppConfig::setCurrent({});
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordsPerSecond)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The event-log queue with an accepting server in place of the network: each record the queue's
// thread hands out to post waits in `handed` until acceptHanded() answers it.
struct QueueWithAServer {
    explicit QueueWithAServer(const std::filesystem::path& file)
        : writer(
              Myapi::LogQueueFile(file), 0, [](const Myapi::ObjectLog&, std::int64_t) { return false; },
              [this](const Myapi::ObjectLog& log) {
                  const std::lock_guard<std::mutex> lock(mutex);
                  handed.push_back(log.serial);
              }) {
        writer.flush();
    }
    // Accepts the first `count` records handed out, oldest first.
    void acceptHanded(std::size_t count) {
        std::deque<std::uint64_t> answer;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            const auto end = handed.begin() + static_cast<std::ptrdiff_t>(std::min(count, handed.size()));
            answer.assign(handed.begin(), end);
            handed.erase(handed.begin(), end);
        }
        for (const std::uint64_t serial : answer) writer.answered(serial, true);
    }

    std::mutex mutex;
    std::deque<std::uint64_t> handed;
    Myapi::LogQueueWriter writer;
};

// One record appended and one accepted at the head, through the queue's thread, with
// state.range(0) records waiting in log.dat: the cost must not grow with the queue.
void BM_QueueAppendAndAccept(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string line =
        "1767225600000;s;0;s;http://127.0.0.1:1/api/logAd?gameid=1&deviceid=d&platform=ANDROID&createTime=1767225600"
        ";s;{\"level\":1,\"typeAd\":\"Reward\",\"where\":\"ShopSkin\"}";
    {
        std::ofstream out(dir / "log.dat", std::ios::binary);
        for (std::int64_t i = 0; i < state.range(0); ++i) out << line << '\n';
    }
    {
        QueueWithAServer queue(dir / "log.dat");
        for (auto _ : state) {
            queue.writer.add(line);
            queue.writer.flush();
            queue.acceptHanded(1);
            queue.writer.flush();
        }
        state.counters["queued"] = static_cast<double>(queue.writer.queued());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueueAppendAndAccept)->Arg(10)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// What making a record costs the game's thread: the line written into log.dat at once (one write
// into the page cache) and handed to the queue's thread. Every 256 records the queue is drained,
// the clock stopped, so the file stays small.
void BM_AddOnTheGamesThread(benchmark::State& state) {
    const auto dir = freshFolder();
    const std::string line =
        "1767225600000;s;0;s;http://127.0.0.1:1/api/logAd?gameid=1&deviceid=d&platform=ANDROID&createTime=1767225600"
        ";s;{\"level\":1,\"typeAd\":\"Reward\",\"where\":\"ShopSkin\"}";
    {
        QueueWithAServer queue(dir / "log.dat");
        std::size_t added = 0;
        for (auto _ : state) {
            queue.writer.add(line);
            if (++added % 256 != 0) continue;
            state.PauseTiming();
            while (queue.writer.queued() > 0) {
                queue.writer.flush();
                queue.acceptHanded(SIZE_MAX);
                queue.writer.flush();
            }
            state.ResumeTiming();
        }
        state.counters["lost"] = static_cast<double>(queue.writer.lost());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AddOnTheGamesThread)->Unit(benchmark::kMicrosecond);

// Peak resident memory of the headless program over 1200 ticks (the queue's retry comes at 8 s)
// against a port nothing listens on, with no queue file and with one of state.range(0) MiB: a long
// queue waits in the file, not in memory. Median of three runs each, taken in turn.
void BM_HeadlessPeakMemoryWithAQueue(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        std::vector<double> empty;
        std::vector<double> full;
        std::size_t queuedAfter = 0;
        for (int i = 0; i < 3; ++i) {
            for (const bool withQueue : {false, true}) {
                const auto dir = freshFolder();
                const std::string base = fmt::format("http://127.0.0.1:{}", closedPort());
                writeSettings(dir, base);
                if (withQueue) writeQueueFile(dir / "log.dat", base, bytes);
                const auto run = runHeadless(dir, {"--frames", "1200"});
                if (withQueue) queuedAfter = std::filesystem::file_size(dir / "log.dat");
                std::filesystem::remove_all(dir);
                if (!run) {
                    state.SkipWithError("the program failed");
                    return;
                }
                (withQueue ? full : empty).push_back(run->peakMiB);
            }
        }
        state.counters["peak_rss_mib_no_queue"] = median(empty);
        state.counters["peak_rss_mib_with_queue"] = median(full);
        state.counters["difference_mib"] = median(full) - median(empty);
        // Every record still waits: none were lost to the load.
        state.counters["queue_mib_after"] = static_cast<double>(queuedAfter) / (1 << 20);
    }
}
BENCHMARK(BM_HeadlessPeakMemoryWithAQueue)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game's tick (`tick_us` of --report json: p99 and mean) over ten levels of autoplay, seed 7,
// with the event log's server at a closed port, an accepting loopback server, and one that takes
// connections and never answers (so posts stay in flight and the rest of the records wait on disk).
// Five runs of each, taken in turn; the median of each figure.
void BM_TickAgainstTheServer(benchmark::State& state) {
    for (auto _ : state) {
        EventLogServer accepting;
        std::string error;
        if (!accepting.start({}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        SilentListener silent;
        const std::array<std::pair<const char*, std::string>, 3> servers{{
            {"closed", fmt::format("http://127.0.0.1:{}", closedPort())},
            {"accepting", accepting.baseUrl()},
            {"silent", "http://127.0.0.1:" + std::to_string(silent.port())},
        }};
        std::array<std::vector<double>, 3> p99{};
        std::array<std::vector<double>, 3> mean{};
        for (int i = 0; i < 5; ++i) {
            for (std::size_t s = 0; s < servers.size(); ++s) {
                const auto dir = freshFolder();
                writeSettings(dir, servers[s].second);
                const auto run = runHeadless(dir, {"--autoplay", "--levels", "10", "--seed", "7", "--report", "json"});
                std::filesystem::remove_all(dir);
                if (!run || !run->report.is_object()) {
                    state.SkipWithError("the program failed");
                    return;
                }
                p99[s].push_back(run->report["tick_us"]["p99"].get<double>());
                mean[s].push_back(run->report["tick_us"]["mean"].get<double>());
            }
        }
        for (std::size_t s = 0; s < servers.size(); ++s) {
            state.counters[fmt::format("p99_us_{}", servers[s].first)] = median(p99[s]);
            state.counters[fmt::format("mean_us_{}", servers[s].first)] = median(mean[s]);
        }
        state.counters["p99_silent_over_closed"] = median(p99[2]) / median(p99[0]);
        state.counters["p99_silent_over_accepting"] = median(p99[2]) / median(p99[1]);
    }
}
BENCHMARK(BM_TickAgainstTheServer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
