#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

class GameSession;

namespace engine {
class SdlSoundDevice;
}

// Runs the game in its window: the fixed 60 Hz tick under whatever rate the display draws at,
// the pointer from mouse or touch, pause when the window leaves the foreground, and a frame drawn
// after each batch of ticks. Only the windowed program links this; headless runs never start SDL.
class WindowedLoop {
public:
    struct Options {
        // Quit after this many ticks; unset runs until the window closes.
        std::optional<std::uint64_t> frames;
        // Write the frame drawn after the last tick here as a PNG, then quit.
        std::optional<std::filesystem::path> screenshot;
        // Let the bot play, to watch it.
        bool autoplay = false;
        // The session's sound card, made deferred: it opens beside the first frames, once SDL
        // video has started, instead of holding them back. Null when the run is silent.
        engine::SdlSoundDevice* sound = nullptr;
    };

    // The process exit code: 0 for a clean quit, 1 when the window, GL or the capture failed.
    static int run(GameSession& session, const Options& options);
};
