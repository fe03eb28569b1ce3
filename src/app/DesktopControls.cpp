/*
 * Turns SDL's keyboard and controller events into the state of one simulated pointer, plus pausing
 * and a fullscreen request for the window. Events update what is held and pass the run and the
 * steering on under their source, keyboard or controller; the step before each tick then hands
 * that state to the game's input. Button taps and pausing act at once, while the event is handled.
 * A press of the main control first resumes a paused game, else taps the screen's button, and only
 * when there is none does it start a run.
 */
#include "app/DesktopControls.h"

#include "app/MainButton.h"
#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>

#include <cmath>

namespace {

using Source = engine::KeyPointer::Source;

// A stick at rest reads a few thousand off its centre; past this it is pushed.
constexpr float kStickDeadZone = 8000.0F;

bool enterKey(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

// Only a reference is kept, so the runtime must outlive this object.
DesktopControls::DesktopControls(engine::Runtime& runtime) : rt_(runtime) {}

// The controllers are closed while their subsystem still runs, and the flag pairs the quit with a
// start that succeeded.
DesktopControls::~DesktopControls() {
    for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL counts the starts of a subsystem, so the early return keeps them at one, to match the single
// quit in the destructor. After a failure the flag stays false and a later call tries again.
bool DesktopControls::startControllers() {
    if (controllersStarted_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::warning("controls: no game controllers: {}", SDL_GetError());
        return false;
    }
    controllersStarted_ = true;
    return true;
}

void DesktopControls::handle(const SDL_Event& e, Requests& requests) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The keycode follows the keyboard layout and the scancode the key's place: P is the
            // key that types p, while A and D steer from the same spot on any layout.
            const SDL_Keycode key = e.key.keysym.sym;
            const SDL_Scancode code = e.key.keysym.scancode;
            if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_A) keys_[Left] = true;
            if (code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_D) keys_[Right] = true;
            steerKeys();
            // Past this point a repeat would do harm: a held Escape would flip the pause over and
            // over, and a held Space would keep tapping buttons.
            if (e.key.repeat != 0) break;
            // Must be tested before the plain Enter below, or Alt+Enter would press the main
            // button instead.
            if (enterKey(key) && (e.key.keysym.mod & KMOD_ALT) != 0) {
                requests.toggleFullscreen = true;
            } else if (key == SDLK_F11) {
                requests.toggleFullscreen = true;
            } else if (key == SDLK_ESCAPE || key == SDLK_p) {
                togglePause();
            } else if (enterKey(key)) {
                pressEnter();
            } else if (code == SDL_SCANCODE_SPACE) {
                // False when the press resumed the game or tapped a button. The run is then worked
                // out from both keys, so one already held with Up goes on.
                spaceRuns_ = pressMain();
                pointer_.setRunHeld(Source::Keyboard, spaceRuns_ || upRuns_);
            } else if (code == SDL_SCANCODE_UP && !rt_.applicationPaused()) {
                // Up has no button to press and does not resume, so it is ignored while paused.
                upRuns_ = true;
                pointer_.setRunHeld(Source::Keyboard, true);
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode code = e.key.keysym.scancode;
            if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_A) keys_[Left] = false;
            if (code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_D) keys_[Right] = false;
            if (code == SDL_SCANCODE_SPACE) spaceRuns_ = false;
            if (code == SDL_SCANCODE_UP) upRuns_ = false;
            // With Space and Up both down, lifting one leaves the other's flag set and the run
            // goes on.
            pointer_.setRunHeld(Source::Keyboard, spaceRuns_ || upRuns_);
            steerKeys();
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event `which` is a device index; the removal event carries the instance id,
            // so that is what the map is keyed by.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (controller == nullptr) {
                engine::Log::warning("controls: cannot open controller {}: {}", e.cdevice.which, SDL_GetError());
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL counts the opens of one controller, so closing here gives back only the extra
            // one and the handle in the map stays valid.
            if (!controllers_.emplace(id, controller).second) {
                SDL_GameControllerClose(controller);  // the same one, opened again by a second event
                break;
            }
            const char* name = SDL_GameControllerName(controller);
            engine::Log::info("controls: controller {} connected ({})", id, name != nullptr ? name : "unnamed");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = controllers_.find(e.cdevice.which);
            // A controller that could not be opened was never stored, so its removal ends here.
            if (found == controllers_.end()) break;
            SDL_GameControllerClose(found->second);
            controllers_.erase(found);
            engine::Log::info("controls: controller {} disconnected", e.cdevice.which);
            // Its buttons can no longer come up: what it held lets go.
            if (controllers_.empty()) {
                // These flags are shared by all controllers, so they are cleared only when the
                // last one has gone.
                buttonRuns_ = false;
                keys_[PadLeft] = keys_[PadRight] = false;
                stick_ = 0.0F;
                pointer_.setRunHeld(Source::Controller, false);
                steerController();
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    if (down) {
                        // A press that resumed the game or tapped a button returns false, so
                        // holding A afterwards does not run.
                        buttonRuns_ = pressMain();
                    } else {
                        buttonRuns_ = false;
                    }
                    pointer_.setRunHeld(Source::Controller, buttonRuns_);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down) togglePause();
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: keys_[PadLeft] = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: keys_[PadRight] = down; break;
                default: break;
            }
            steerController();
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const float value = static_cast<float>(e.caxis.value);
                // A reading of 5,000 counts as rest and gives 0; 20,000 gives about 0.61. The dead
                // zone is not subtracted, so steering sets in at about 0.24.
                stick_ = std::abs(value) < kStickDeadZone ? 0.0F : value / 32767.0F;
                steerController();
            }
            break;
        default: break;
    }
}

bool DesktopControls::pressMain() {
    if (rt_.applicationPaused()) {
        rt_.setApplicationPaused(false);
        // The press is used up by resuming: it neither taps a button nor starts a run.
        return false;
    }
    return !tapMainButton();
}

void DesktopControls::pressEnter() {
    if (rt_.applicationPaused()) {
        rt_.setApplicationPaused(false);
        return;
    }
    // The result is dropped on purpose: with no main button Enter does nothing, where Space would
    // run.
    tapMainButton();
}

bool DesktopControls::tapMainButton() {
    engine::Button* button = MainButton::find(rt_.scene(), rt_.canvas());
    if (button == nullptr) return false;
    const engine::UiRect* rect = button->gameObject().getComponent<engine::UiRect>();
    // The press goes through the pointer, at the centre of the button's rectangle on the screen,
    // so the button gets it as it would a finger's tap.
    pointer_.tap(rt_.input(), rt_.canvas().screenRect(*rect).center());
    return true;
}

void DesktopControls::togglePause() { rt_.setApplicationPaused(!rt_.applicationPaused()); }

// Left and right held together cancel out: 1 - 1 = 0.
void DesktopControls::steerKeys() {
    pointer_.setSteer(Source::Keyboard, (keys_[Right] ? 1.0F : 0.0F) - (keys_[Left] ? 1.0F : 0.0F));
}

void DesktopControls::steerController() {
    const float pad = (keys_[PadRight] ? 1.0F : 0.0F) - (keys_[PadLeft] ? 1.0F : 0.0F);
    // The d-pad wins over the stick; with neither or both of its sides pressed it gives 0 and the
    // stick decides.
    pointer_.setSteer(Source::Controller, pad != 0.0F ? pad : stick_);
}

void DesktopControls::beforeTick(float seconds) {
    if (rt_.applicationPaused()) {
        // The pause let go of the pointer: a run starts again only with a fresh press.
        pointer_.drop();
        // Without this, a Space held since before the pause would still count, and lifting Up
        // after resuming would set the run again. The steering keys and the stick keep their
        // state, as they start no run.
        spaceRuns_ = upRuns_ = buttonRuns_ = false;
        return;
    }
    const engine::Canvas& canvas = rt_.canvas();
    // The canvas's origin and scale are read anew at each tick rather than stored, so the pointer
    // works with their current values.
    pointer_.beforeTick(rt_.input(), seconds, canvas.referenceToPixel(glm::vec2(0.0F)), canvas.scale());
}
