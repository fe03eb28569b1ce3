#include "EventLogServer.h"
#include "support/LoopbackListener.h"
#include "engine/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SettingsStore.h"
#include "services/AppConfig.h"
#include "telemetry/LogEventApi.h"
#include "telemetry/LogQueueFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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
            while (rt.http().inFlight() > 0) rt.tick();
        }
        state.SetItemsProcessed(state.iterations() * batch);
        state.counters["queued"] = static_cast<double>(api.listQueueLog.size());
        zentro::sdk::AppConfig::setCurrent({});
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordsPerSecond)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The queue file's two writes: one record appended, and the whole queue of state.range(0) records
// written beside and renamed over it, flushed to the disk (what each retry costs the tick).
void BM_QueueAppend(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const Myapi::LogQueueFile file(dir / "log.dat");
    const std::string line(200, 'x');
    std::string error;
    for (auto _ : state) file.append(line, error);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueueAppend)->Unit(benchmark::kMicrosecond);

void BM_QueueRewrite(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const Myapi::LogQueueFile file(dir / "log.dat");
    const std::vector<std::string> lines(static_cast<std::size_t>(state.range(0)), std::string(200, 'x'));
    std::string error;
    for (auto _ : state) file.rewrite(lines, error);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueueRewrite)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
