#include "app/WindowedLoop.h"

#include "app/AdInspector.h"
#include "app/AdInspectorOverlay.h"
#include "app/DesktopControls.h"
#include "app/GameSession.h"
#include "app/SdlHaptics.h"
#include "app/UnsavedBanner.h"
#include "content/ModuleLoader.h"
#include "engine/audio/SdlSoundDevice.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/PictureDecoder.h"
#include "engine/platform/RegularFile.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GameWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/time/FixedStepLoop.h"
#include "save/ProgressReset.h"
#include "services/GameUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point& last) {
    const Clock::time_point now = Clock::now();
    const double s = std::chrono::duration<double>(now - last).count();
    last = now;
    return s;
}

void drawOverlay(engine::UiRenderer& ui, const engine::FrameStats& stats, glm::ivec2 pixels, float scale) {
    const float pad = std::max(8.0F, 24.0F * scale);
    const int px = std::max(10, static_cast<int>(40.0F * scale));
    const std::string line = fmt::format("{:.0f} FPS\ntick {:.0f} us (max {:.0f})", stats.framesPerSecond(),
                                         stats.meanTickMicros(), stats.maxTickMicros());
    const engine::ScreenRect box{{pad, pad}, {pad + 16.0F * static_cast<float>(px), pad + 2.8F * static_cast<float>(px)}};
    ui.begin(pixels);
    ui.fillRect(box, {0.0F, 0.0F, 0.0F, 0.55F}, engine::UiRenderer::Shape::Rounded, engine::Image::FillMethod::None, 1.0F,
                engine::UiRenderer::cornerRadius(box.size(), scale));
    const engine::ScreenRect inner{box.min + glm::vec2(pad * 0.5F), box.max - glm::vec2(pad * 0.5F)};
    ui.drawText(line, px, {1.0F, 1.0F, 1.0F, 1.0F}, inner, engine::Text::Horizontal::Left, engine::Text::Vertical::Middle);
    ui.end();
}

// The icon the desktop shows for the window, from the assets the game ships; a window without it
// still plays, with the desktop's own.
void setWindowIcon(engine::GameWindow& window) {
    const std::filesystem::path file = ModuleLoader::assetsFolder() / "icons" / "munchdash-64.png";
    std::string error;
    std::string bytes;
    std::optional<engine::PictureDecoder::Picture> picture;
    if (engine::readRegularFile(file, bytes, error)) {
        picture = engine::PictureDecoder::decode(bytes, {.maxSide = 512, .maxPixels = 512 * 512}, error);
    }
    if (!picture || !window.setIcon(picture->rgba.get(), picture->width, picture->height)) {
        engine::Log::warning("window: no icon from {}: {}", file.string(), error.empty() ? "refused" : error);
    }
}

// Where the swap does not wait for the display, the loop would draw as fast as the processor
// goes (four cores for a menu on a virtual display): it sleeps to the frame's time instead. Where
// the swap did wait, the frame has taken its time already and nothing sleeps.
class FramePacer {
public:
    explicit FramePacer(int framesPerSecond)
        : period_(framesPerSecond > 0
                      ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
                      : Clock::duration::zero()),
          next_(Clock::now() + period_) {}

    void wait() {
        if (period_ == Clock::duration::zero()) return;
        const Clock::time_point now = Clock::now();
        // Behind by more than a frame (a slow frame, a pause, a drag of the window): start
        // counting again from now rather than race to catch up.
        if (now > next_ + period_) {
            next_ = now + period_;
            return;
        }
        if (now < next_) std::this_thread::sleep_until(next_);
        next_ += period_;
    }

private:
    Clock::duration period_;
    Clock::time_point next_;
};

}  // namespace

std::unique_ptr<WindowedLoop> WindowedLoop::open(const GameSession::Options& session, const engine::GameWindow::Options& window,
                                                 std::string& error, Failure& failure) {
    std::unique_ptr<WindowedLoop> loop(new WindowedLoop());
    // Named before any thread starts: the environment says where.
    const std::filesystem::path cache = engine::DataFolder::cachePath();
    const std::filesystem::path programs = cache.empty() ? cache : cache / "programs";
    std::string sessionError;
    std::vector<engine::TextCache::Prepared> texts;
    const auto startSession = [&] {
        loop->session_ = GameSession::start(session, sessionError);
        if (!loop->session_) return;
        // The first frame's strings, rendered while the window's context is still being made. Its
        // drawable is taken to be as large as the window; where it is not, they go unused.
        engine::Runtime& rt = loop->session_->runtime();
        rt.canvas().setWindowSize(window.size.x, window.size.y);
        texts = engine::TextCache::prepare(engine::UiRenderer::fontFile(), engine::UiRenderer::textsToDraw(rt.scene()));
    };
    // The thread exists before the window starts opening (see GameWindow::open) and starts the
    // session only once SDL video runs: until then the window may change the environment.
    std::promise<bool> videoRuns;
    std::thread starting([&startSession, go = videoRuns.get_future()]() mutable {
        if (go.get()) startSession();
    });
    bool sessionStarting = false;
    // Hidden until the session has started: a run that cannot start shows its reason alone.
    engine::GameWindow::Options hidden = window;
    hidden.hidden = true;
    bool noDisplay = false;
    loop->window_ = engine::GameWindow::open(
        hidden, error,
        [&] {
            sessionStarting = true;
            videoRuns.set_value(true);
        },
        &noDisplay);
    if (!sessionStarting) videoRuns.set_value(false);
    if (noDisplay) {
        starting.join();
        failure = Failure::NoDisplay;
        return nullptr;
    }
    if (loop->window_) {
        loop->renderer_ = engine::Renderer::create(error, programs);
        if (!loop->renderer_) error = fmt::format("renderer: {}", error);
    }
    starting.join();
    if (!sessionStarting) startSession();
    if (!loop->session_) {
        error = sessionError;
        failure = Failure::Session;
        return nullptr;
    }
    if (!loop->renderer_) {
        engine::Log::error("{}", error);
        failure = Failure::Window;
        return nullptr;
    }
    loop->renderer_->ui().text().adopt(std::move(texts));
    setWindowIcon(*loop->window_);
    if (!window.hidden) loop->window_->show();
    failure = Failure::None;
    return loop;
}

WindowedLoop::~WindowedLoop() {
    renderer_.reset();
    window_.reset();
}

int WindowedLoop::run(const Options& options, RunMeter::Result* measured) {
    engine::Runtime& rt = session_->runtime();
    std::string error;
    // Declared before the frames, so it ends after them: SDL's audio must be done starting before
    // video stops.
    struct SoundOpened {
        engine::SdlSoundDevice* sound;
        ~SoundOpened() {
            if (sound != nullptr) sound->finishOpening();
        }
    } soundOpened{options.sound};
    engine::Log::info("window open, OpenGL {}", window_->rendererName());
    engine::Haptics::setCurrent(std::make_unique<SdlHaptics>());
    // The device goes with the window's SDL, before it; the game keeps the silent default after.
    struct HapticsBack {
        ~HapticsBack() { engine::Haptics::setCurrent(nullptr); }
    } hapticsBack;

    RunMeter meter(*session_, options.limits, options.bot);
    DesktopControls controls(rt);
    DesktopControls::Requests requests;
    const auto controlEvent = [&controls, &requests](const SDL_Event& e) { controls.handle(e, requests); };
    const int refresh = window_->refreshRate();
    const int maxFps = options.maxFps.value_or(refresh > 0 ? refresh : kDefaultRefreshRate);
    engine::Log::info("window: {} frames a second at most (display {} Hz)", maxFps, refresh);
    FramePacer pacer(maxFps);
    engine::FixedStepLoop loop;
    Clock::time_point backgroundSince = Clock::now();
    // A pause the window's leaving brought ends when it comes back; one the player asked for
    // waits for the player.
    bool pausedByFocus = false;
    engine::FrameStats stats;
    std::uint64_t framesDrawn = 0;
    bool overlay = false;
    bool inspector = options.inspector;
    bool shown = false;
    Clock::time_point last = Clock::now();
    Clock::time_point lastFrame = last;
    while (true) {
        if (window_->minimized()) window_->waitForEvent(100);
        if (options.sound != nullptr) options.sound->poll();
        const engine::GameWindow::Events events = window_->poll(rt.input(), controlEvent);
        if (events.quit) break;
        if (std::exchange(requests.toggleFullscreen, false)) window_->toggleFullscreen();
        if (events.paused) {
            if (*events.paused && !rt.applicationPaused()) {
                pausedByFocus = true;
                rt.setApplicationPaused(true);
            } else if (!*events.paused && pausedByFocus) {
                rt.setApplicationPaused(false);
            }
            // The platform side hears of the app coming back, and may bring an open-app ad.
            if (*events.paused) {
                backgroundSince = Clock::now();
            } else {
                zentro::plugin::Android::GameUtil::onForeground(secondsSince(backgroundSince));
            }
        }
        if (!rt.applicationPaused()) pausedByFocus = false;
        if (events.toggleOverlay) overlay = !overlay;
        if (events.toggleInspector) inspector = !inspector;
        const glm::ivec2 pixels = window_->drawableSize();
        rt.canvas().setWindowSize(pixels.x, pixels.y);

        loop.advance(secondsSince(last), [&] {
            // A batch may hold more ticks than the run has left.
            if (meter.finished()) return;
            controls.beforeTick(engine::FrameClock::kTickSeconds);
            stats.addTick(meter.tick());
        });
        const bool finished = meter.finished();
        if (ProgressReset::takeRequest() && !session_->resetProgress(error)) {
            fmt::print(stderr, "munchdash: reset: {}\n", engine::escapeControls(error));
        }

        renderer_->drawFrame(rt.scene(), pixels);
        UnsavedBanner::draw(renderer_->ui(), rt.store()->unsaved(), pixels, rt.canvas().scale());
        if (inspector) AdInspectorOverlay::draw(renderer_->ui(), AdInspector::snapshot(), pixels, rt.canvas().scale());
        if (overlay) drawOverlay(renderer_->ui(), stats, pixels, rt.canvas().scale());
        stats.addFrame(secondsSince(lastFrame));
        if (finished && options.screenshot) {
            const engine::CapturedFrame frame = engine::FrameCapture::read(pixels);
            if (!engine::FrameCapture::writePng(frame, *options.screenshot, error)) {
                engine::Log::error("screenshot: {}", error);
                fmt::print(stderr, "munchdash: screenshot: {}\n", engine::escapeControls(error));
                return 1;
            }
            engine::Log::info("screenshot written to {}", options.screenshot->string());
        }
        window_->swap();
        ++framesDrawn;
        // The card's opening takes processor time and the loader's lock, which the first frame's
        // shader builds want too: it starts once that frame is shown; so does the controllers'
        // start, which scans the devices.
        if (!shown) {
            if (options.sound != nullptr) options.sound->startOpening();
            controls.startControllers();
        }
        shown = true;
        if (finished) break;
        pacer.wait();
    }
    RunMeter::Result result = meter.result();
    result.framesDrawn = framesDrawn;
    if (measured != nullptr) *measured = result;
    return 0;
}
