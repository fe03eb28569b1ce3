#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct SDL_Window SDL_Window;  // NOLINT: SDL's own opaque types
typedef void* SDL_GLContext;           // NOLINT
union SDL_Event;

namespace engine {

class Input;

// The game window with its OpenGL 3.3 core context, current on the calling (main) thread for the
// window's whole life. Everything is in drawable pixels, which differ from window coordinates on
// high-DPI screens. Starts and stops SDL's video subsystem; nothing else in the program does.
class GameWindow {
public:
    struct Options {
        std::string title = "Munch Dash";
        glm::ivec2 size{540, 960};  // window coordinates, portrait
        bool hidden = false;        // for offscreen drawing in tests
        bool vsync = true;
    };

    // What one poll() saw besides pointer input, which goes straight into the Input queue.
    struct Events {
        bool quit = false;             // window closed or Ctrl+Q
        bool toggleOverlay = false;    // F3
        bool toggleInspector = false;  // F4
        // Set when the window lost (true) or regained (false) the foreground since the last poll.
        std::optional<bool> paused;
    };

    // The software rasterizer's thread count open() sets where the player set none, and the
    // variable it is set in.
    static constexpr unsigned kRasterizerThreadsAtMost = 4;
    static constexpr const char* kRasterizerThreadsVariable = "LP_NUM_THREADS";
    // Threads for `cores` processors (0: unknown).
    static unsigned rasterizerThreads(unsigned cores);

    // `videoStarted`, when given, is called once SDL video has started, before the window and its
    // context are made, which is most of the opening: the caller starts there what it can do beside.
    // open() sets and restores the environment while SDL video starts, and sets the software
    // rasterizer's thread count for good where the player set none: call it before the program
    // starts other threads that read the environment. The GL driver loads meanwhile, holding the
    // loader's lock, which starting a thread waits for: a thread that works beside the opening is
    // best started before open() and set going by `videoStarted`. Without a display to show the
    // window on, it returns null before `videoStarted` and sets `noDisplay`, when given.
    static std::unique_ptr<GameWindow> open(const Options& options, std::string& error,
                                            const std::function<void()>& videoStarted = nullptr, bool* noDisplay = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Drains SDL's queue. The primary pointer is mouse button 0 or the first finger down,
    // whichever went down first while the other was up. Every event is also handed to `other`,
    // when given (the keyboard's and controllers' own handling).
    Events poll(Input& input, const std::function<void(const SDL_Event&)>& other = nullptr);
    glm::ivec2 drawableSize() const;
    bool minimized() const;
    // Blocks until an event arrives or `timeoutMs` passes: a minimised window draws nothing
    // anyone sees, and swapping without vsync would spin a core for it.
    void waitForEvent(int timeoutMs) const;
    void swap();
    // Shows a window opened hidden.
    void show();
    // Between a window and the whole screen (the desktop's resolution, not a mode change).
    void toggleFullscreen();
    bool fullscreen() const;
    // The window's icon, from 8-bit RGBA rows top first; false when SDL refuses it.
    bool setIcon(const std::uint8_t* rgba, int width, int height);
    // The refresh rate of the display the window is on, in hertz; 0 when the display does not say.
    int refreshRate() const;
    // The GL implementation's name, for the log.
    std::string rendererName() const;

    // Window coordinates to drawable pixels for a window of `windowSize` drawn at `drawableSize`.
    static glm::vec2 toDrawable(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);

private:
    enum class Pointer : std::uint8_t { None, Mouse, Finger };

    GameWindow() = default;
    // The window and its context with the OpenGL library SDL loaded; false with the reason.
    bool create(const Options& options, std::string& error);
    glm::vec2 mouseToDrawable(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Pointer pointer_ = Pointer::None;
    std::int64_t finger_ = 0;
};

}  // namespace engine
