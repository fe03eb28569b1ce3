/*
 * Pushes made-up events through SDL's queue and opens hidden windows on an X display to check what
 * poll() reports and what opening a window does to the environment. The fixture opens one window
 * per test and empties the queue, its helpers queue events, and the next poll() drains them,
 * passing pointer input to an Input and returning the rest as flags. An Input has to be sampled
 * after poll() before its state can be read. The tests that open their own windows change
 * environment variables of the whole process, so they set or unset the variable before each open.
 */
#include "support/XvfbDisplay.h"

#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Built on the first call and kept until the process exits, so the tests here share one display.
XvfbDisplay& display() {
    static XvfbDisplay d;
    return d;
}

// Events are pushed into SDL's own queue, so poll() reads them exactly as it reads the desktop's.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip inside SetUp() also keeps the test body from running, so window_ is never used
        // while null.
        if (!display().ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
        std::string error;
        window_ = engine::GameWindow::open({.size = {270, 480}, .hidden = true, .vsync = false}, error);
        ASSERT_NE(window_, nullptr) << error;
        // Opening a window can queue events of its own, such as shown or focus changes. They are
        // dropped here so that the first poll() sees what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Mouse events count in window units and the expected positions in drawable pixels. If a
        // 270x480 window had a 540x960 drawable, the scale would be (2, 2) and a click at (100,
        // 200) would be expected at (200, 400).
        scale_ = glm::vec2(window_->drawableSize()) / glm::vec2(270, 480);
    }

    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure, so anything but 1 fails the test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the type decides which member is filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, which is why the expected
    // values are multiplied by the drawable size and not by scale_.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }

    std::unique_ptr<engine::GameWindow> window_;
    glm::vec2 scale_{1.0F};
    engine::Input input_;
};

TEST_F(GameWindowTest, TheMouseAndTheFirstFingerDriveThePointerInDrawablePixels) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 110, 210, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch: ignored
    finger(SDL_FINGERDOWN, 7, 0.5F, 0.5F);                // the mouse already holds the pointer
    mouse(SDL_MOUSEMOTION, 120, 220);
    mouse(SDL_MOUSEBUTTONUP, 130, 230);
    window_->poll(input_);
    input_.sample();
    EXPECT_TRUE(input_.down());
    EXPECT_EQ(input_.position(), glm::vec2(100, 200) * scale_);
    // Press and release arrived in one poll(), yet the first sample shows the press at (100, 200)
    // and this second one the release at (130, 230). A tap shorter than a frame is therefore not
    // lost.
    input_.sample();
    EXPECT_TRUE(input_.up());
    EXPECT_EQ(input_.position(), glm::vec2(130, 230) * scale_);

    const glm::vec2 drawable(window_->drawableSize());
    finger(SDL_FINGERDOWN, 3, 0.25F, 0.5F);
    finger(SDL_FINGERDOWN, 4, 0.9F, 0.9F);  // a second finger is not the pointer
    finger(SDL_FINGERMOTION, 4, 0.8F, 0.8F);
    finger(SDL_FINGERUP, 4, 0.8F, 0.8F);
    finger(SDL_FINGERMOTION, 3, 0.5F, 0.75F);
    window_->poll(input_);
    input_.sample();
    EXPECT_TRUE(input_.down());
    EXPECT_EQ(input_.position(), glm::vec2(0.25F, 0.5F) * drawable);
    // Finger 4 going up must not end the gesture: the pointer is still held and has followed
    // finger 3, to (135, 360) on a 270x480 drawable.
    input_.sample();
    EXPECT_TRUE(input_.held());
    EXPECT_EQ(input_.position(), glm::vec2(0.5F, 0.75F) * drawable);
    finger(SDL_FINGERUP, 3, 0.5F, 0.75F);
    window_->poll(input_);
    input_.sample();
    EXPECT_TRUE(input_.up());
}

TEST_F(GameWindowTest, ReportsQuitOverlayAndForegroundChanges) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        bool quit;
        bool overlay;
        // Three answers: true to pause, false to resume, and nullopt when nothing in this poll
        // concerned it.
        std::optional<bool> paused;
    };
    auto keyEvent = [](SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    };
    // The windowID stays 0, so the event names no window, and poll() is expected to act on it all
    // the same.
    auto win = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // In the "back" row the window is minimised and restored within one poll, and the later event
    // decides: paused is false.
    const Case cases[] = {
        {"nothing", {}, false, false, std::nullopt},
        {"ctrl+q", {keyEvent(SDLK_q, KMOD_LCTRL)}, true, false, std::nullopt},
        {"plain q", {keyEvent(SDLK_q, KMOD_NONE)}, false, false, std::nullopt},
        {"closed", {quit}, true, false, std::nullopt},
        {"close button", {win(SDL_WINDOWEVENT_CLOSE)}, true, false, std::nullopt},
        {"f3", {keyEvent(SDLK_F3, KMOD_NONE)}, false, true, std::nullopt},
        {"focus lost", {win(SDL_WINDOWEVENT_FOCUS_LOST)}, false, false, true},
        {"minimised", {win(SDL_WINDOWEVENT_MINIMIZED)}, false, false, true},
        {"back", {win(SDL_WINDOWEVENT_MINIMIZED), win(SDL_WINDOWEVENT_RESTORED)}, false, false, false},
        {"focus again", {win(SDL_WINDOWEVENT_FOCUS_GAINED)}, false, false, false},
    };
    // The rows share one window, so a flag left over from one poll() would fail the next row:
    // "plain q" expects no quit straight after "ctrl+q" asked for one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (SDL_Event e : c.events) push(e);
        const engine::GameWindow::Events got = window_->poll(input_);
        EXPECT_EQ(got.quit, c.quit);
        EXPECT_EQ(got.toggleOverlay, c.overlay);
        EXPECT_EQ(got.paused, c.paused);
    }
}

// F4 shows or hides the ad inspector: a press toggles it, a second press in the same poll undoes
// it, and the keyboard's repeat of a held key is not a press.
TEST_F(GameWindowTest, F4TogglesTheAdInspectorOncePerPress) {
    auto key = [](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    };
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        bool inspector;
    } cases[] = {
        {"f4", {key(SDLK_F4, 0)}, true},
        {"f4 twice", {key(SDLK_F4, 0), key(SDLK_F4, 0)}, false},
        {"f4 held", {key(SDLK_F4, 0), key(SDLK_F4, 1), key(SDLK_F4, 1)}, true},
        {"f3", {key(SDLK_F3, 0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (SDL_Event e : c.events) push(e);
        EXPECT_EQ(window_->poll(input_).toggleInspector, c.inspector);
    }
}

// What opens beside the window starts once SDL video runs and before the window and its context
// exist; the compose-table variable SDL video was started with is the player's again afterwards.
TEST(GameWindowOpening, StartsWorkBesideTheWindowAndLeavesTheEnvironmentAsItFoundIt) {
    if (!display().ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    // The cast gives both elements of the list one type, without which the loop would not compile.
    // Null stands for a variable that is not set at all.
    for (const char* composeFile : {static_cast<const char*>(nullptr), "/nonexistent/Compose"}) {
        SCOPED_TRACE(composeFile != nullptr ? composeFile : "unset");
        if (composeFile != nullptr) {
            setenv("XCOMPOSEFILE", composeFile, 1);
        } else {
            unsetenv("XCOMPOSEFILE");
        }
        int calls = 0;
        // Both flags start at the value that fails, so a callback that never runs cannot pass.
        bool videoRan = false;
        bool windowMade = true;
        std::string error;
        auto window = engine::GameWindow::open({.size = {64, 64}, .hidden = true, .vsync = false}, error, [&] {
            ++calls;
            videoRan = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            windowMade = SDL_GL_GetCurrentWindow() != nullptr;
        });
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(videoRan);
        EXPECT_FALSE(windowMade);
        const char* after = std::getenv("XCOMPOSEFILE");
        if (composeFile != nullptr) {
            EXPECT_STREQ(after, composeFile);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    // The last pass leaves the variable set, and later tests in this process would inherit it.
    unsetenv("XCOMPOSEFILE");
}

// The rasterizer gets a thread per core up to a few; a count already in the environment stands.
TEST(GameWindowOpening, SetsTheRasterizerThreadsOnlyWhereNoneWereSet) {
    struct Case {
        unsigned cores;
        unsigned threads;
    };
    // hardware_concurrency() may return 0 when the number of cores is unknown, and that still has
    // to give one thread. From 4 cores on the count stays at 4, as the row with 15 shows.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{15, 4}}) {
        EXPECT_EQ(engine::GameWindow::rasterizerThreads(c.cores), c.threads) << c.cores << " cores";
    }
    if (!display().ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    // Worked out for the machine the test runs on, so the expected text is "2" on two cores and
    // "4" on eight.
    const std::string byDefault = std::to_string(engine::GameWindow::rasterizerThreads(std::thread::hardware_concurrency()));
    for (const char* set : {static_cast<const char*>(nullptr), "7"}) {
        SCOPED_TRACE(set != nullptr ? set : "unset");
        if (set != nullptr) {
            setenv(engine::GameWindow::kRasterizerThreadsVariable, set, 1);
        } else {
            unsetenv(engine::GameWindow::kRasterizerThreadsVariable);
        }
        std::string error;
        auto window = engine::GameWindow::open({.size = {64, 64}, .hidden = true, .vsync = false}, error);
        ASSERT_NE(window, nullptr) << error;
        const char* after = std::getenv(engine::GameWindow::kRasterizerThreadsVariable);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after, set != nullptr ? std::string(set) : byDefault);
    }
}

}  // namespace
