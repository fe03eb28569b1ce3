#include "engine/render/GameWindow.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/GlDriverPreload.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

glm::vec2 GameWindow::toDrawable(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 ratio = glm::vec2(drawableSize) / glm::vec2(glm::max(windowSize, glm::ivec2(1)));
    return windowPoint * ratio;
}

unsigned GameWindow::rasterizerThreads(unsigned cores) { return std::clamp(cores, 1U, kRasterizerThreadsAtMost); }

namespace {

// The game takes no typed text, yet X's input method reads the locale's whole table of compose
// sequences when SDL video starts: some 15 ms of the start. An empty table is read instead, unless
// the player named one; the environment is put back at once, for the programs the game starts.
class NoComposeTable {
public:
    NoComposeTable() : set_(std::getenv(kVariable) == nullptr && setenv(kVariable, "/dev/null", 0) == 0) {}
    ~NoComposeTable() {
        if (set_) unsetenv(kVariable);
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    static constexpr const char* kVariable = "XCOMPOSEFILE";
    bool set_;
};

// Mesa's software rasterizer starts a thread for each core. Past a few, a frame of the game comes
// hardly sooner while every added thread costs processor time in waking and handing work over: the
// frame's processor time grows by a third from four threads to fifteen. A count the player set
// stands. Set before the driver loads, which reads it when its screen is made, and kept: the
// driver makes a screen for each display it opens, and by the time the last is made the threads
// started beside the opening read the environment.
void limitRasterizerThreads() {
    if (std::getenv(GameWindow::kRasterizerThreadsVariable) != nullptr) return;
    const std::string threads = std::to_string(GameWindow::rasterizerThreads(std::thread::hardware_concurrency()));
    setenv(GameWindow::kRasterizerThreadsVariable, threads.c_str(), 0);
}

// The software rasterizer frees the megabytes of a frame's binned scene and takes them again for the
// next: glibc gives the top of its heap back to the kernel once 128 KiB of it are free, so every
// frame those pages were mapped anew and faulted in, a sixth of a menu frame's processor time. The
// heap keeps that much free instead; what the frame takes again is the same memory.
void keepFrameMemoryInTheHeap() { mallopt(M_TRIM_THRESHOLD, 4 << 20); }

bool startVideo(std::string& error, bool withoutComposeTable) {
    std::optional<NoComposeTable> noCompose;
    if (withoutComposeTable) noCompose.emplace();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = fmt::format("cannot start SDL video: {}", SDL_GetError());
    return false;
}

// SDL falls back on drivers that draw into memory when no display answers: a window there runs
// unseen until killed. They are for whoever names them in SDL_VIDEODRIVER.
bool drawsUnseen(std::string_view driver) {
    constexpr std::string_view kUnseen[] = {"offscreen", "dummy", "evdev"};
    if (std::find(std::begin(kUnseen), std::end(kUnseen), driver) == std::end(kUnseen)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos;
}

// SDL's events subsystem, held while the window opens; video holds it on its own after.
struct SdlEvents {
    const bool started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    SdlEvents() = default;
    ~SdlEvents() {
        if (started) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;
};

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const Options& options, std::string& error,
                                             const std::function<void()>& videoStarted, bool* noDisplay) {
    // Touch and mouse are told apart here; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // On X, EGL makes the same context as GLX in about two thirds of the time: SDL's GLX set-up
    // makes and drops a context of its own first. Where EGL is missing, GLX after all.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    limitRasterizerThreads();
    keepFrameMemoryInTheHeap();
    std::unique_ptr<GameWindow> w;
    {
        // SDL's first subsystem sets up its D-Bus connection, loading and unloading libraries as
        // it goes: done alone, before the driver's loading holds the loader beside video's start.
        const SdlEvents events;
        const GlDriverPreload preload;
        if (!startVideo(error, true)) return nullptr;
        const char* picked = SDL_GetCurrentVideoDriver();
        if (picked != nullptr && drawsUnseen(picked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error =
                "no display to open the window on (DISPLAY and WAYLAND_DISPLAY name none that answers); "
                "--headless plays without one";
            if (noDisplay != nullptr) *noDisplay = true;
            return nullptr;
        }
        if (videoStarted) videoStarted();
        w.reset(new GameWindow());
        if (w->create(options, error)) return w;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return nullptr;
    // SDL keeps the GL library it chose for as long as video runs.
    w.reset();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    const std::string eglError = error;
    Log::info("window: EGL failed ({}); trying GLX", eglError);
    // What started beside the opening may read the environment by now: it stays as it is.
    if (!startVideo(error, false)) return nullptr;
    w.reset(new GameWindow());
    if (w->create(options, error)) return w;
    error = fmt::format("{} (with EGL: {})", error, eglError);
    return nullptr;  // the destructor stops SDL video again
}

bool GameWindow::create(const Options& options, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                               options.size.y, flags);
    if (window_ == nullptr) {
        error = fmt::format("cannot open the window: {}", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

GameWindow::~GameWindow() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GameWindow::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

bool GameWindow::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void GameWindow::waitForEvent(int timeoutMs) const { SDL_WaitEventTimeout(nullptr, timeoutMs); }

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

void GameWindow::show() { SDL_ShowWindow(window_); }

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void GameWindow::toggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0) {
        Log::warning("window: cannot change to or from fullscreen: {}", SDL_GetError());
    }
}

bool GameWindow::setIcon(const std::uint8_t* rgba, int width, int height) {
    // SDL only reads the pixels while it copies them to the window system.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

std::string GameWindow::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return fmt::format("{} ({})", name != nullptr ? name : "?", version != nullptr ? version : "?");
}

glm::vec2 GameWindow::mouseToDrawable(int x, int y) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return toDrawable(glm::vec2(static_cast<float>(x), static_cast<float>(y)), {w, h}, drawableSize());
}

GameWindow::Events GameWindow::poll(Input& input, const std::function<void(const SDL_Event&)>& other) {
    Events events;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (other) other(e);
        switch (e.type) {
            case SDL_QUIT: events.quit = true; break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) != 0) events.quit = true;
                if (e.key.keysym.sym == SDLK_F3 && e.key.repeat == 0) events.toggleOverlay = !events.toggleOverlay;
                if (e.key.keysym.sym == SDLK_F4 && e.key.repeat == 0) events.toggleInspector = !events.toggleInspector;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: events.quit = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        events.paused = true;
                        // The game takes a held press as released; its lift may never reach us.
                        pointer_ = Pointer::None;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: events.paused = false; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (pointer_ == Pointer::None) {
                    pointer_ = Pointer::Mouse;
                    input.press(mouseToDrawable(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (pointer_ == Pointer::Mouse) {
                    pointer_ = Pointer::None;
                    input.release(mouseToDrawable(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || pointer_ == Pointer::Finger) break;
                input.moveTo(mouseToDrawable(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window, so they map straight to pixels.
                const glm::vec2 px = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(drawableSize());
                if (e.type == SDL_FINGERDOWN && pointer_ == Pointer::None) {
                    pointer_ = Pointer::Finger;
                    finger_ = e.tfinger.fingerId;
                    input.press(px);
                } else if (pointer_ == Pointer::Finger && e.tfinger.fingerId == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        pointer_ = Pointer::None;
                        input.release(px);
                    } else if (e.type == SDL_FINGERMOTION) {
                        input.moveTo(px);
                    }
                }
                break;
            }
            default: break;
        }
    }
    return events;
}

}  // namespace engine
