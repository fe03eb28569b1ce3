#include "engine/Runtime.h"

#include "engine/audio/NullSoundDevice.h"

#include <cassert>

namespace engine {
namespace {

Runtime* g_current = nullptr;
std::uint64_t g_epochs = 0;

}  // namespace

Runtime::Runtime()
    : epoch_(++g_epochs),
      previous_(g_current),
      wallClock_(std::make_unique<SystemWallClock>()),
      sound_(std::make_unique<NullSoundDevice>()) {
    g_current = this;
}

Runtime::~Runtime() {
    // OnDestroy hooks may still reach the runtime's services, so the scene goes while this is current.
    scene_.clear();
    // An ending object may still log an event, which makes that object again for this run and
    // asks to be ended too.
    while (!endHooks_.empty()) {
        std::vector<std::function<void()>> hooks = std::move(endHooks_);
        endHooks_.clear();
        for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) (*hook)();
    }
    g_current = previous_;
}

Runtime& Runtime::current() {
    assert(g_current != nullptr && "no runtime is running");
    return *g_current;
}

Runtime* Runtime::currentOrNull() { return g_current; }

std::int64_t nowMs() { return Runtime::current().wallClock().nowMs(); }

void Runtime::tick(float deltaSeconds) {
    if (paused_) {
        // Nothing of the game moves while paused, not even game time: a tap wakes it, and that tap
        // is the waking's, not a press of the game's.
        // Whatever the pointer did meanwhile is dropped, so a long pause piles nothing up.
        const bool woken = input_.pressWaiting();
        input_.cancel();
        if (!woken) return;
        setApplicationPaused(false);
    }
    clock_.advance(deltaSeconds);
    const float dt = clock_.deltaTime();
    scene_.beginTick(clock_.time(), dt);
    input_.sample();
    canvas_.dispatch(input_);
    physics_.step(dt);
    scene_.runStart();
    scene_.runUpdate();
    routines_.step(dt);
    tweens_.step(dt);
    scene_.runLateUpdate();
    mainThread_.drain();
    http_.poll();
    // Values the store kept (another program held the lock, the disk was full or failing) go to the
    // file once a second of game time, not only with the next write. Counted in ticks rather than
    // wall time, a run's tries follow its play: a test steps them without sleeping, a headless run
    // at a thousand times real speed tries once per second played, and a paused game, which sets
    // nothing, tries nothing.
    if (store_ != nullptr && clock_.frameCount() % kStoreRetryTicks == 0) store_->retryKept();
    scene_.endTick();
}

void Runtime::startNewRun() { epoch_ = ++g_epochs; }

void Runtime::setApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // A finger on the glass when the app went away has let go by the time it is back.
    if (paused) input_.cancel();
    // Sound already held by someone else (a full-screen ad) stays theirs to resume; nothing that
    // could let it go runs while paused.
    if (paused) {
        soundWasPaused_ = sound_->paused();
        sound_->pause();
    } else if (!soundWasPaused_) {
        sound_->resume();
    }
    scene_.broadcastApplicationPause(paused);
}

}  // namespace engine
