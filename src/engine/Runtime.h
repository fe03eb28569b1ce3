#pragma once

#include "engine/audio/SoundDevice.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/FrameClock.h"
#include "engine/time/Random.h"
#include "engine/time/WallClock.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// One run of the application: the scene and every engine service it ticks. Exactly one runtime is
// current at a time (tests make a fresh one per case); code with no component at hand, such as the
// static save accessors, reaches the store, clock and random source through current().
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static Runtime* currentOrNull();
    // Distinct for every runtime ever made in this process; per-run static state keys on it.
    std::uint64_t epoch() const { return epoch_; }
    // The game starts over in this runtime (a reset of the player's progress): per-run static
    // state keyed on the epoch starts afresh, as in a new runtime. Only with the scene cleared.
    void startNewRun();

    Scene& scene() { return scene_; }
    FrameClock& clock() { return clock_; }
    Random& random() { return random_; }
    WallClock& wallClock() { return *wallClock_; }
    void setWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
    Input& input() { return input_; }
    Canvas& canvas() { return canvas_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    // Null until a store is attached; the game always attaches one before building its scene.
    SettingsStore* store() { return store_.get(); }
    void setStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }

    // Where sounds go: a device that plays nothing until the window opens a real one.
    SoundDevice& sound() { return *sound_; }
    void setSoundDevice(std::unique_ptr<SoundDevice> device) { sound_ = std::move(device); }

    PhysicsWorld& physics() { return physics_; }
    HttpClient& http() { return http_; }

    // The persistent data folder of the run; empty when the run keeps no files (most tests).
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

    // One tick in frame order: input and screen clicks, physics and contacts, Start, Update,
    // routines, tweens, LateUpdate, the main-thread queue, network answers, destruction.
    void tick(float deltaSeconds = FrameClock::kTickSeconds);

    // The window lost (true) or regained (false) the foreground, and every active component hears
    // of it. While paused the sound is silent and tick() runs nothing (scene, physics, routines,
    // tweens, game time, the main-thread queue, network answers) until a press arrives, which
    // resumes the game and is dropped; a press held when the pause came reads as released once
    // the game runs again.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // Called once this run is over, after its scene, latest first: per-run objects that outlive
    // the runtime in static storage end here, so their threads are done with the run's files
    // before its data folder may go.
    void atEnd(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }

private:
    static constexpr std::uint64_t kStoreRetryTicks = 60;

    std::uint64_t epoch_;
    Runtime* previous_;
    std::unique_ptr<WallClock> wallClock_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<SoundDevice> sound_;
    FrameClock clock_;
    Random random_;
    Input input_;
    Canvas canvas_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    PhysicsWorld physics_;
    std::filesystem::path dataFolder_;
    bool paused_ = false;
    bool soundWasPaused_ = false;
    std::vector<std::function<void()>> endHooks_;
    // Goes after the scene: answers still in flight at the end are dropped without calling back.
    HttpClient http_;
    // Declared last so it is destroyed first: components' OnDestroy may still use the services above.
    Scene scene_;
};

// The current runtime's wall-clock time, UTC milliseconds since 1970: the one clock game code reads,
// so tests and the simulated run can set it.
std::int64_t nowMs();

}  // namespace engine
