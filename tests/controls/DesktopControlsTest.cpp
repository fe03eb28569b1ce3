/*
 * Plays a headless game through its desktop controls, with keys and a virtual controller in place
 * of a player. Events wait in SDL's queue until play() drains them into the controls, lets the
 * controls act, and then ticks the session. Tests push input, play some ticks and compare the
 * runner's position, the pause state or the boss's health with a value read beforehand. Several
 * rebuild the game midway by calling TearDown and SetUp themselves, so pointers into the old game
 * must not be kept across that.
 */
#include "app/DesktopControls.h"
#include "app/GameSession.h"
#include "app/ScreenOpener.h"
#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/input/KeyPointer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/FrameClock.h"
#include "engine/ui/UiRect.h"
#include "player/PlayerManager.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr float kTick = engine::FrameClock::kTickSeconds;

// Keys as SDL's keyboard reports them: the key's place (scancode) and its meaning (keycode). The
// keycode is given too, since SDL's table from one to the other starts with its video.
struct Key {
    SDL_Scancode code;
    SDL_Keycode sym;
};
constexpr Key kSpace{SDL_SCANCODE_SPACE, SDLK_SPACE};
constexpr Key kEnter{SDL_SCANCODE_RETURN, SDLK_RETURN};
constexpr Key kEscape{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE};
constexpr Key kP{SDL_SCANCODE_P, SDLK_p};
constexpr Key kUp{SDL_SCANCODE_UP, SDLK_UP};
constexpr Key kLeft{SDL_SCANCODE_LEFT, SDLK_LEFT};
constexpr Key kRight{SDL_SCANCODE_RIGHT, SDLK_RIGHT};
constexpr Key kA{SDL_SCANCODE_A, SDLK_a};
constexpr Key kD{SDL_SCANCODE_D, SDLK_d};
constexpr Key kF11{SDL_SCANCODE_F11, SDLK_F11};

bool inState(GameStates state) { return GameManager::Instance()->gameStates == state; }

// The singleton is looked up on each call, so this also works after a test has rebuilt the game.
float runnerX() { return PlayerManager::Instance()->transform().position().x; }

float runnerZ() { return PlayerManager::Instance()->transform().position().z; }

// A headless game whose controls hear SDL's event queue, as the window's do: events go in with
// SDL_PushEvent (keys) or through SDL's virtual joystick (a controller), and each tick drains the
// queue first.
class Controls : public ::testing::Test {
protected:
    // SDL's event queue has to exist before anything is pushed, and the controls need the
    // session's runtime, which fixes the order here. The fixed seed and simulated clock make runs
    // repeatable. The data folder belongs to the fixture object, so a rebuild within one test uses
    // the same folder again.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        session_ = GameSession::start({.dataDir = dir_.path(), .seed = 2, .simulatedClock = true}, error);
        ASSERT_TRUE(session_) << error;
        ASSERT_TRUE(session_->buildGame(error)) << error;
        controls_ = std::make_unique<DesktopControls>(session_->runtime());
        play(30);  // the menu comes up
    }

    // Taken down in reverse: the controls were built on the session's runtime and go before it,
    // and SDL's events go last. A test that calls this itself must call SetUp afterwards, because
    // the framework runs TearDown once more at the end.
    void TearDown() override {
        controls_.reset();
        session_.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // number on error. A failed ASSERT leaves this helper alone, not the test that called it.
    static void key(Key k, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = k.code;
        e.key.keysym.sym = k.sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Both events are queued at once, so the next tick's drain handles press and release together,
    // before the game sees either.
    static void tap(Key k) {
        key(k, true);
        key(k, false);
    }

    // The order matters: events first, then the controls' own step, then the game, so a key pushed
    // before the call already counts in its first tick.
    void play(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e) != 0) controls_->handle(e, requests_);
            controls_->beforeTick(kTick);
            session_->tick();
        }
    }

    // The condition is tested before each tick and once more after the last, so a change made by
    // the final tick still counts. With 0 ticks it is simply tested.
    bool playUntil(const std::function<bool()>& done, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            if (done()) return true;
            play(1);
        }
        return done();
    }

    // From the menu into a run, by the main button.
    void startRun(Key k = kEnter) {
        ASSERT_TRUE(inState(GameStates::Menu));
        tap(k);
        ASSERT_TRUE(playUntil([] { return inState(GameStates::Ingame); }, 120));
        play(30);
    }

    engine::Runtime& rt() { return session_->runtime(); }

    TempDir dir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<DesktopControls> controls_;
    DesktopControls::Requests requests_;
};

TEST_F(Controls, SpaceOrUpHeldRunsAndLettingGoStops) {
    for (const Key run : {kSpace, kUp}) {
        startRun();
        const float before = runnerZ();
        key(run, true);
        play(60);
        const float ran = runnerZ() - before;
        EXPECT_GT(ran, 1.0F) << run.sym;
        key(run, false);
        play(60);  // slows down and stands
        // Measured after a second of slowing down: the runner may then drift no more than 0.01 in
        // the next half second.
        const float stopped = runnerZ();
        play(30);
        EXPECT_NEAR(runnerZ(), stopped, 0.01F) << run.sym;
        EXPECT_FALSE(rt().input().held());
        // The next round from a new game.
        TearDown();
        SetUp();
    }
}

TEST_F(Controls, SteeringKeysMoveTheRunnerEitherWay) {
    struct Case {
        Key steer;
        float sign;
    };
    for (const Case& c : {Case{kRight, 1.0F}, Case{kD, 1.0F}, Case{kLeft, -1.0F}, Case{kA, -1.0F}}) {
        startRun();
        key(kSpace, true);
        play(10);
        const float before = runnerX();
        key(c.steer, true);
        play(20);
        key(c.steer, false);
        play(10);
        // The sign folds both directions into one check: a move from 0 to -2 by a left key becomes
        // +2.
        EXPECT_GT((runnerX() - before) * c.sign, 0.5F) << "key " << c.steer.sym;
        key(kSpace, false);
        TearDown();
        SetUp();
    }
}

// A keyboard player's drag is a finger's: the same events, so the same run, to the last bit.
TEST_F(Controls, KeySteeringMovesTheRunnerAsADragOfTheSameLength) {
    constexpr int kSteerTicks = 25;
    startRun();
    key(kSpace, true);
    play(5);
    key(kRight, true);
    play(kSteerTicks);
    key(kRight, false);
    key(kSpace, false);
    play(20);
    const float byKeys = runnerX();

    TearDown();
    SetUp();
    startRun();
    engine::Input& input = rt().input();
    const glm::vec2 at = rt().canvas().referenceToPixel(glm::vec2(0.0F));
    // Reference units per second, times pixels per reference unit, times seconds per tick, gives
    // pixels per tick. At a speed of 600 and a scale of 2, say, a tick of 1/60 s moves the finger
    // 20 pixels.
    const float step = engine::KeyPointer::kSteerReferencePerSecond * rt().canvas().scale() * kTick;
    input.press(at);
    play(5);
    for (int i = 1; i <= kSteerTicks; ++i) {
        // Each position is worked out from the starting point rather than added to the last one,
        // so rounding does not pile up over the 25 moves.
        input.moveTo(at + glm::vec2(step * static_cast<float>(i), 0.0F));
        play(1);
    }
    // The finger lifts where its last move left it, so the release adds no distance.
    input.release(at + glm::vec2(step * kSteerTicks, 0.0F));
    play(20);
    EXPECT_FLOAT_EQ(runnerX(), byKeys);
    EXPECT_GT(byKeys, 0.5F);
}

TEST_F(Controls, EscapeAndPPauseAndResumeAndSoDoesTheHudButton) {
    startRun();
    // Each key is tried twice: first it pauses and Space resumes, then it pauses and resumes by
    // itself.
    for (const Key k : {kEscape, kP}) {
        tap(k);
        play(1);
        EXPECT_TRUE(rt().applicationPaused()) << k.sym;
        const float z = runnerZ();
        key(kSpace, true);  // resumes, and only resumes
        play(1);
        EXPECT_FALSE(rt().applicationPaused()) << k.sym;
        key(kSpace, false);
        play(30);
        EXPECT_NEAR(runnerZ(), z, 0.3F) << "a resuming key does not run";
        tap(k);
        play(1);
        EXPECT_TRUE(rt().applicationPaused());
        tap(k);
        play(1);
        EXPECT_FALSE(rt().applicationPaused());
    }
    // The run's own pause button, pressed by the pointer as a finger would.
    const engine::Transform* pause = UIController::Instance()->ingamePanel->transform().find("PauseButton");
    ASSERT_NE(pause, nullptr);
    const engine::UiRect* rect = pause->gameObject().getComponent<engine::UiRect>();
    ASSERT_NE(rect, nullptr);
    // The button's centre is taken from the canvas in pixels, so the press still lands if the
    // layout changes.
    const glm::vec2 at = rt().canvas().screenRect(*rect).center();
    rt().input().press(at);
    rt().input().release(at);
    play(3);
    EXPECT_TRUE(rt().applicationPaused());
    // The pause screen is looked up beside the menu panel, under their common parent.
    const engine::Transform* screen = UIController::Instance()->menuPanel->parent()->transform().find("PausePanel");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject().activeInHierarchy());
    tap(kEscape);
    play(1);
    EXPECT_FALSE(rt().applicationPaused());
    EXPECT_FALSE(screen->gameObject().activeInHierarchy());
}

TEST_F(Controls, FullscreenKeysAskTheWindow) {
    struct Case {
        Key k;
        Uint16 mod;
        bool toggles;
    };
    for (const Case& c : {Case{kF11, KMOD_NONE, true}, Case{kEnter, KMOD_LALT, true}, Case{kEnter, KMOD_NONE, false}}) {
        // The requests are cleared for each case. Otherwise the flag set by F11 would still stand
        // when plain Enter is checked, which must not toggle.
        requests_ = {};
        key(c.k, true, c.mod);
        key(c.k, false, c.mod);
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) controls_->handle(e, requests_);
        EXPECT_EQ(requests_.toggleFullscreen, c.toggles) << c.k.sym << " mod " << c.mod;
    }
}

// The slap button is the battle's main button: Space and Enter press it on the player's turn.
TEST_F(Controls, SpaceOrEnterSlapsTheBoss) {
    for (const Key k : {kSpace, kEnter}) {
        // The opener gets a callback that plays one tick, so the way to the battle also passes
        // through the controls.
        ASSERT_TRUE(ScreenOpener::open("battle", [this] { play(1); }));
        const BatlleEndGame* battle = rt().scene().findObjectOfType<BatlleEndGame>();
        ASSERT_NE(battle, nullptr);
        // Read before the slap, since the hit lands some ticks after the key. The wait below ends
        // as soon as health falls under this value.
        const int health = battle->enemy->healthCurrent;
        ASSERT_TRUE(battle->isMyTurn);
        tap(k);
        EXPECT_TRUE(playUntil([&] { return battle->enemy->healthCurrent < health; }, 300)) << k.sym;
        TearDown();
        SetUp();
    }
}

// A controller through SDL's own game-controller layer: a virtual joystick with the standard
// layout, mapped as a game controller, plugged in and out while the game runs.
class VirtualController {
public:
    // If attaching fails, the joystick stays null and plugged() tells the test. The mapping is
    // bound to the device's GUID, so the device must be attached before the mapping text can be
    // built.
    VirtualController() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX,
                                           0);
        if (index_ < 0) return;
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
        // Button n is SDL's controller button n, axis n its axis n.
        const std::string mapping = fmt::format(
            "{},Test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,"
            "rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
            "lefttrigger:a4,righttrigger:a5,",
            guid);
        SDL_GameControllerAddMapping(mapping.c_str());
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualController() { unplug(); }
    // A copy would close and detach the same device a second time.
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    // SDL takes up the new state at its next joystick update, which polling events triggers. A
    // press and release with no tick between them would therefore go unseen, which is why the
    // tests play a tick or more after each change.
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void stickX(Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, value); }
    // The handle is closed before the device is detached. Clearing the pointer makes a second call
    // do nothing, so the destructor may follow an explicit unplug.
    void unplug() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(Controls, AControllerStartsRunsSteersPausesAndComesAndGoes) {
    // The controls start listening before the pad exists, so the pad arrives as one plugged in
    // during play.
    ASSERT_TRUE(controls_->startControllers());
    auto pad = std::make_unique<VirtualController>();
    ASSERT_TRUE(pad->plugged()) << SDL_GetError();
    play(2);
    ASSERT_EQ(controls_->controllerCount(), 1U);

    // A presses the menu's main button, then runs while held.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    play(2);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(playUntil([] { return inState(GameStates::Ingame); }, 120));
    play(30);
    const float z = runnerZ();
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    play(30);
    EXPECT_GT(runnerZ() - z, 0.5F);

    float x = runnerX();
    // Full left on an axis that runs from -32768 to 32767, with A still held so that the runner
    // keeps running.
    pad->stickX(-32767);
    play(20);
    pad->stickX(0);
    play(5);
    EXPECT_LT(runnerX() - x, -0.5F) << "the left stick steers left";
    x = runnerX();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    play(20);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    play(5);
    EXPECT_GT(runnerX() - x, 0.5F) << "the d-pad steers right";
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    play(2);
    EXPECT_FALSE(rt().input().held());

    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    play(1);
    pad->button(SDL_CONTROLLER_BUTTON_START, false);
    play(1);
    EXPECT_TRUE(rt().applicationPaused());
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    play(1);
    pad->button(SDL_CONTROLLER_BUTTON_START, false);
    play(1);
    EXPECT_FALSE(rt().applicationPaused());

    // Unplugged while running: the held A lets go with it.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    play(5);
    ASSERT_TRUE(rt().input().held());
    pad->unplug();
    play(2);
    EXPECT_EQ(controls_->controllerCount(), 0U);
    EXPECT_FALSE(rt().input().held());

    // And one plugged in again is heard at once.
    pad = std::make_unique<VirtualController>();
    play(2);
    EXPECT_EQ(controls_->controllerCount(), 1U);
}

TEST_F(Controls, AControllersASlapsTheBoss) {
    ASSERT_TRUE(controls_->startControllers());
    // A local object, so it is unplugged at the end of the test body, before TearDown shuts SDL's
    // events.
    VirtualController pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_TRUE(ScreenOpener::open("battle", [this] { play(1); }));
    const BatlleEndGame* battle = rt().scene().findObjectOfType<BatlleEndGame>();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->isMyTurn);
    const int health = battle->enemy->healthCurrent;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    play(2);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(playUntil([&] { return battle->enemy->healthCurrent < health; }, 300));
}

}  // namespace
