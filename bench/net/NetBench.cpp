#include "EventLogServer.h"
#include "support/LoopbackListener.h"
#include "engine/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SettingsStore.h"
#include "services/AppConfig.h"
#include "telemetry/LogEventApi.h"
#include "telemetry/LogQueueWriter.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

namespace {

// A server that takes connections into its backlog and never answers: requests stay in flight.
class SilentListener {
public:
    std::string url() const { return "http://127.0.0.1:" + std::to_string(socket_.port()) + "/api/logAd"; }

private:
    LoopbackListener socket_{1024};
};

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
        std::mutex mutex;
        std::deque<std::uint64_t> handed;
        Myapi::LogQueueWriter writer(
            Myapi::LogQueueFile(dir / "log.dat"), 0, [](const Myapi::ObjectLog&, std::int64_t) { return false; },
            [&](const Myapi::ObjectLog& log) {
                const std::lock_guard<std::mutex> lock(mutex);
                handed.push_back(log.serial);
            });
        writer.flush();
        for (auto _ : state) {
            writer.add(line);
            writer.flush();
            std::uint64_t serial = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                serial = handed.front();
                handed.pop_front();
            }
            writer.answered(serial, true);
            writer.flush();
        }
        state.counters["queued"] = static_cast<double>(writer.queued());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueueAppendAndAccept)->Arg(10)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
