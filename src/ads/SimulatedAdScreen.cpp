#include "ads/SimulatedAdScreen.h"

#include "ads/AdsHelper.h"
#include "ads/SimulatedAdNetwork.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

namespace zentro::sdk {
namespace {

// The native's rectangle is in window pixels from the top-left; the view sits in reference units
// from the window's centre.
void placeNative(engine::GameObject& view, const std::optional<AdRect>& rect) {
    view.setActive(rect.has_value());
    if (!rect) return;
    const engine::Canvas& canvas = engine::Runtime::current().canvas();
    const glm::vec2 centre{static_cast<float>(rect->x) + static_cast<float>(rect->width) * 0.5F,
                           static_cast<float>(rect->y) + static_cast<float>(rect->height) * 0.5F};
    view.transform().setLocalPosition({canvas.pixelToReference(centre), 0.0F});
    if (auto* ui = view.getComponent<engine::UiRect>()) {
        ui->size = glm::vec2(static_cast<float>(rect->width), static_cast<float>(rect->height)) / canvas.scale();
    }
}

}  // namespace

void SimulatedAdScreen::Awake() {
    if (engine::Button* close = closeButton.get()) {
        close->addListener(*this, [] {
            if (AdsHelper* ads = AdsHelper::Instance()) ads->closeAdEarly();
        });
    }
    if (engine::GameObject* screen = fullScreen.get()) screen->setActive(false);
}

void SimulatedAdScreen::begin(bool rewarded) {
    up_ = true;
    engine::Runtime& rt = engine::Runtime::current();
    timeScaleBefore_ = rt.clock().timeScale();
    rt.clock().setTimeScale(0.0F);
    rt.sound().pause();
    if (engine::GameObject* screen = fullScreen.get()) screen->setActive(true);
    if (engine::Text* t = title.get()) t->text = rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";
}

void SimulatedAdScreen::end() {
    up_ = false;
    engine::Runtime& rt = engine::Runtime::current();
    rt.clock().setTimeScale(timeScaleBefore_);
    rt.sound().resume();
    if (engine::GameObject* screen = fullScreen.get()) screen->setActive(false);
}

void SimulatedAdScreen::LateUpdate() {
    AdsHelper* ads = AdsHelper::Instance();
    if (ads == nullptr) return;
    SimulatedAdNetwork* net = ads->fullScreenAdNetwork();
    if (net != nullptr && !up_) begin(net->showingRewarded());
    if (net == nullptr && up_) end();
    if (net != nullptr) {
        const int left = static_cast<int>(std::ceil(net->showingSecondsLeft()));
        if (engine::Text* t = countdown.get()) {
            t->text = net->showingRewarded() ? fmt::format("Reward in {} s", left) : fmt::format("Closes in {} s", left);
        }
    }
    // A full-screen ad takes the whole screen, as on a phone: the banner goes while it is up, close
    // button and all in clear view, and comes back as it was once it has gone.
    const bool banner = ads->isShowBanner() && !up_;
    if (engine::GameObject* top = bannerTop.get()) top->setActive(banner && ads->bnLocation() == 0);
    if (engine::GameObject* bottom = bannerBottom.get()) bottom->setActive(banner && ads->bnLocation() != 0);
    if (engine::GameObject* native = nativeAd.get()) placeNative(*native, ads->nativeOnScreen());
}

}  // namespace zentro::sdk
