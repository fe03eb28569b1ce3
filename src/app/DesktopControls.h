#pragma once

#include "engine/input/KeyPointer.h"

#include <cstdint>
#include <map>

typedef struct _SDL_GameController SDL_GameController;  // NOLINT: SDL's own opaque type
union SDL_Event;

namespace engine {
class Runtime;
}

// The keyboard and game controllers of a desktop player. Steering keys (the arrows, A and D) and a
// controller's left stick or d-pad steer while a run control (Space, the up arrow, the controller's
// A) is held; Enter, Space and A press the screen's main button where it has one (MainButton);
// Escape, P and Start pause and resume. All of it reaches the game as the primary pointer
// (engine::KeyPointer), so the rules never hear of keys. Controllers come and go while the game
// runs. Main thread only; the window's SDL video runs for its whole life.
class DesktopControls {
public:
    // What the window does about an event, beside the game.
    struct Requests {
        bool toggleFullscreen = false;
    };

    explicit DesktopControls(engine::Runtime& runtime);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    // Starts SDL's controller support: the controllers plugged in now arrive as added events, as
    // later ones do. SDL scans the devices as it starts, so a window calls this once its first
    // frame is shown rather than before. False with SDL's reason when it cannot start.
    bool startControllers();
    // One event from SDL's queue; events of no control here are left alone.
    void handle(const SDL_Event& event, Requests& requests);
    // Before each tick of `seconds`: the held run and the steering become pointer events.
    void beforeTick(float seconds);

    std::size_t controllerCount() const { return controllers_.size(); }

private:
    enum Key : std::uint8_t { Left, Right, PadLeft, PadRight, KeyCount };

    // Space or A: the main button when the screen has one, else a run held until the key lifts
    // (true); while paused, the game resumes.
    bool pressMain();
    // Enter: the main button only.
    void pressEnter();
    // False when the screen in front has no main button.
    bool tapMainButton();
    void togglePause();
    void steerKeys();
    void steerController();

    engine::Runtime& rt_;
    engine::KeyPointer pointer_;
    std::map<std::int32_t, SDL_GameController*> controllers_;  // by SDL's instance id
    bool controllersStarted_ = false;
    bool keys_[KeyCount] = {};
    float stick_ = 0.0F;
    // The run controls held now, by source; a lifted key ends only the run it began.
    bool spaceRuns_ = false;
    bool upRuns_ = false;
    bool buttonRuns_ = false;
};
