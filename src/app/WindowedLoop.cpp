#include "app/WindowedLoop.h"

#include "app/AdInspector.h"
#include "app/AdInspectorOverlay.h"
#include "app/GameSession.h"
#include "app/SdlHaptics.h"
#include "app/UnsavedBanner.h"
#include "services/GameUtil.h"
#include "engine/audio/SdlSoundDevice.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GameWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/time/FixedStepLoop.h"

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
    const engine::ScreenRect box{{pad, pad},
                                 {pad + 16.0F * static_cast<float>(px), pad + 2.8F * static_cast<float>(px)}};
    ui.begin(pixels);
    ui.fillRect(box, {0.0F, 0.0F, 0.0F, 0.55F}, engine::UiRenderer::Shape::Rounded, engine::Image::FillMethod::None,
                1.0F, engine::UiRenderer::cornerRadius(box.size(), scale));
    const engine::ScreenRect inner{box.min + glm::vec2(pad * 0.5F), box.max - glm::vec2(pad * 0.5F)};
    ui.drawText(line, px, {1.0F, 1.0F, 1.0F, 1.0F}, inner, engine::Text::Horizontal::Left,
                engine::Text::Vertical::Middle);
    ui.end();
}

}  // namespace

std::unique_ptr<WindowedLoop> WindowedLoop::open(const GameSession::Options& session,
                                                 const engine::GameWindow::Options& window, std::string& error,
                                                 Failure& failure) {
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
    engine::FixedStepLoop loop;
    Clock::time_point backgroundSince = Clock::now();
    engine::FrameStats stats;
    bool overlay = false;
    bool inspector = options.inspector;
    bool shown = false;
    Clock::time_point last = Clock::now();
    Clock::time_point lastFrame = last;
    while (true) {
        if (window_->minimized()) window_->waitForEvent(100);
        if (options.sound != nullptr) options.sound->poll();
        const engine::GameWindow::Events events = window_->poll(rt.input());
        if (events.quit) break;
        if (events.paused) {
            rt.setApplicationPaused(*events.paused);
            // The platform side hears of the app coming back, and may bring an open-app ad.
            if (*events.paused) {
                backgroundSince = Clock::now();
            } else {
                zentro::plugin::Android::GameUtil::onForeground(secondsSince(backgroundSince));
            }
        }
        if (events.toggleOverlay) overlay = !overlay;
        if (events.toggleInspector) inspector = !inspector;
        const glm::ivec2 pixels = window_->drawableSize();
        rt.canvas().setWindowSize(pixels.x, pixels.y);

        loop.advance(secondsSince(last), [&] {
            // A batch may hold more ticks than the run has left.
            if (!meter.finished()) stats.addTick(meter.tick());
        });
        const bool finished = meter.finished();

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
        // The card's opening takes processor time and the loader's lock, which the first frame's
        // shader builds want too: it starts once that frame is shown.
        if (options.sound != nullptr && !shown) options.sound->startOpening();
        shown = true;
        if (finished) break;
    }
    if (measured != nullptr) *measured = meter.result();
    return 0;
}
