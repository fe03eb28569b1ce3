#include "app/GameSession.h"

#include "content/MainSceneBuilder.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "save/ProgressReset.h"
#include "services/AppConfig.h"

#include <fmt/format.h>

#include <thread>

std::unique_ptr<GameSession> GameSession::start(const Options& options, std::string& error) {
    // The module files are read and checked beside the opening of the data folder, its log, store
    // and settings, which need none of them; the game's scene does, and one built at the first tick
    // reads them then. Declared first, the result outlives the reader, which every return below
    // waits for.
    ModuleLoader::Result modules;
    std::string modulesError;
    bool modulesRead = false;
    std::jthread reader;
    if (!options.gameAtFirstTick) {
        reader = std::jthread([&modules, &modulesError, &modulesRead] { modulesRead = loadModules(modules, modulesError); });
    }
    engine::Log::setConsoleLevel(options.consoleLogLevel);
    if (!engine::DataFolder::prepare(options.dataDir, error)) return nullptr;
    std::string logError;
    if (!engine::Log::openFile(options.dataDir / "munchdash.log", &logError)) {
        engine::Log::warning("{}; logging to standard error only", logError);
    }
    std::string storeError;
    auto store = engine::SettingsStore::open(options.dataDir / "settings.sqlite", storeError);
    if (!store) {
        error = fmt::format("cannot open the settings store: {}", storeError);
        engine::Log::closeFile();
        return nullptr;
    }
    zentro::sdk::AppConfig config;
    const auto local = options.dataDir / "munchdash.json";
    std::error_code ec;
    if (std::filesystem::exists(local, ec) && !zentro::sdk::AppConfig::overlayFile(local, config, error)) return nullptr;
    if (options.configFile && !zentro::sdk::AppConfig::overlayFile(*options.configFile, config, error)) return nullptr;
    config.dataFolder = options.dataDir;
    zentro::sdk::AppConfig::setCurrent(config);

    std::unique_ptr<GameSession> session(new GameSession());
    if (reader.joinable()) {
        reader.join();
        if (!modulesRead) {
            error = modulesError;
            engine::Log::closeFile();
            return nullptr;
        }
        session->modules_ = std::move(modules);
        session->modulesRead_ = true;
    }
    engine::Runtime& rt = session->runtime_;
    rt.random().seed(options.seed);
    session->seed_ = options.seed;
    if (options.simulatedClock) {
        auto clock = std::make_unique<engine::ManualWallClock>(engine::SystemWallClock().nowMs());
        session->simulatedClock_ = clock.get();
        rt.setWallClock(std::move(clock));
    }
    rt.setStore(std::move(store));
    rt.setDataFolder(options.dataDir);
    session->dataDir_ = options.dataDir;
    engine::Log::info("Munch Dash starting, data folder {}", options.dataDir.string());
    engine::Log::info("assets from {}", ModuleLoader::assetsFolder().string());
    const bool sound = static_cast<bool>(options.soundDevice);
    if (sound) {
        rt.setSoundDevice(options.soundDevice());
    } else {
        // Nothing reads a silent run's sound requests: keeping them would only cost memory and
        // an allocation now and then in play.
        rt.setSoundDevice(std::make_unique<engine::NullSoundDevice>(0));
    }
    session->synthesizeSounds_ = sound;
    rt.scene().load([](engine::Scene& s) { MainSceneBuilder::buildServices(s); });
    // With the modules in hand this cannot fail.
    if (!options.gameAtFirstTick) session->buildGame(error);
    return session;
}

bool GameSession::loadModules(ModuleLoader::Result& modules, std::string& error) {
    return ModuleLoader::loadAll(ModuleLoader::assetsFolder() / "modules", modules, error);
}

bool GameSession::buildGame(std::string& error) {
    if (gameBuilt_) return true;
    if (!modulesRead_ && !loadModules(modules_, error)) return false;
    modulesRead_ = true;
    gameBuilt_ = true;
    MainSceneBuilder::buildGame(runtime_.scene(), {.synthesizeSounds = synthesizeSounds_, .modules = &modules_});
    return true;
}

bool GameSession::resetProgress(std::string& error) {
    engine::Log::info("resetting the progress in {}", dataDir_.string());
    runtime_.scene().clear();
    engine::SettingsStore* store = runtime_.store();
    if (store != nullptr) store->finish();
    runtime_.setStore(nullptr);
    const bool cleared = ProgressReset::clear(dataDir_, error);
    if (!cleared) engine::Log::error("reset: {}", error);
    std::string storeError;
    auto fresh = engine::SettingsStore::open(dataDir_ / "settings.sqlite", storeError);
    if (!fresh) {
        error = fmt::format("{}{}cannot open the settings store again: {}", error, error.empty() ? "" : "; ", storeError);
        engine::Log::error("reset: {}", error);
        return false;
    }
    runtime_.setStore(std::move(fresh));
    runtime_.startNewRun();
    runtime_.scene().load([](engine::Scene& s) { MainSceneBuilder::buildServices(s); });
    gameBuilt_ = false;
    std::string buildError;
    if (!buildGame(buildError)) engine::Log::error("{}", buildError);
    return cleared;
}

void GameSession::advanceClock(double seconds) {
    if (simulatedClock_ == nullptr) return;
    // Whole milliseconds move the clock; the fraction waits for the next tick, so sixty ticks are a second.
    clockCarryMs_ += seconds * 1000.0;
    const auto whole = static_cast<std::int64_t>(clockCarryMs_);
    clockCarryMs_ -= static_cast<double>(whole);
    simulatedClock_->advance(whole);
}

void GameSession::tick() {
    if (!gameBuilt_) {
        std::string error;
        if (!buildGame(error)) {
            engine::Log::error("{}", error);
            return;
        }
    }
    advanceClock(engine::FrameClock::kTickSeconds);
    runtime_.tick();
}

GameSession::~GameSession() { close(); }

std::size_t GameSession::close() {
    if (closed_) return 0;
    closed_ = true;
    // A headless run outpaces the network: what is in flight gets a bounded moment to land, and a
    // record that does not waits in the queue file for the next start.
    const double grace = zentro::sdk::AppConfig::current().quitGraceSeconds;
    if (runtime_.http().inFlight() > 0 && !runtime_.http().finish(grace)) {
        engine::Log::info("requests still open {} s after quit were given up", grace);
    }
    runtime_.scene().clear();
    // Closing the store stores what it kept back, or logs what it could not: the log must still
    // be open to hear it.
    engine::SettingsStore* store = runtime_.store();
    const std::size_t lost = store != nullptr ? store->finish() : 0;
    runtime_.setStore(nullptr);
    engine::Log::closeFile();
    return lost;
}
