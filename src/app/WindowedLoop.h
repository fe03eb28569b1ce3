#pragma once

#include "app/GameSession.h"
#include "app/RunMeter.h"
#include "engine/render/GameWindow.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class AutoplayBot;

namespace engine {
class SdlSoundDevice;
}

// Runs the game in its window: the fixed 60 Hz tick under whatever rate the display draws at,
// the pointer from mouse, touch, keys or a controller (DesktopControls), pause when the window
// leaves the foreground or the player asks, fullscreen on F11 or Alt+Enter, and a frame drawn after
// each batch of ticks, no more often than the display shows them. Only the windowed program links
// this; headless runs never start SDL.
class WindowedLoop {
public:
    struct Options {
        // Quit once these are played; without either the run lasts until the window closes.
        RunMeter::Limits limits{};
        // Write the frame drawn after the last tick here as a PNG, then quit.
        std::optional<std::filesystem::path> screenshot{};
        // The bot playing, to watch it; null when the player plays.
        AutoplayBot* bot = nullptr;
        // The session's sound card, made deferred: it opens once the first frame is on screen,
        // instead of holding that frame back. Null when the run is silent.
        engine::SdlSoundDevice* sound = nullptr;
        // Frames drawn a second at most: unset, the display's refresh rate; 0, as many as the
        // machine draws. The swap waits for the display where vsync is honoured; where it is not
        // (a virtual display, some drivers) the loop sleeps to the next frame's time instead.
        std::optional<int> maxFps{};
        // The ad inspector (F4) is up from the first frame.
        bool inspector = false;
    };

    // The frame rate a window without a refresh rate of its own is drawn at.
    static constexpr int kDefaultRefreshRate = 60;

    enum class Failure : std::uint8_t { None, NoDisplay, Session, Window };

    // The session, the window, its GL context and the renderer, ready for the first frame. The
    // game's own start (store, modules, scene) runs on a thread while this one opens the window and
    // builds the shaders, the longest part. Null with a one-line reason in `error` and what failed
    // in `failure`; a session that cannot start is named before a window that cannot open. Without
    // a display the session never starts: nothing of the game runs where no one could see it.
    static std::unique_ptr<WindowedLoop> open(const GameSession::Options& session, const engine::GameWindow::Options& window,
                                              std::string& error, Failure& failure);
    ~WindowedLoop();
    WindowedLoop(const WindowedLoop&) = delete;
    WindowedLoop& operator=(const WindowedLoop&) = delete;

    GameSession& session() { return *session_; }
    engine::GameWindow& window() { return *window_; }
    engine::Renderer& renderer() { return *renderer_; }

    // The process exit code: 0 for a clean quit, 1 when the capture failed. `measured`, when
    // given, gets the figures of the ticks played.
    int run(const Options& options, RunMeter::Result* measured = nullptr);

private:
    WindowedLoop() = default;

    // Ends last: the renderer needs the window's context, and the window's SDL goes before the
    // session's store and log.
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
};
