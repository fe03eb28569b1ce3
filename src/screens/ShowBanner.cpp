/*
 * Slides one ribbon across the screen for a set time. Show fills in the words and colour, restarts
 * the clock and parks the ribbon one screen width to the right. Update then advances the clock
 * each frame, turns it into an offset through SlideAt, and calls Hide once the time is up. The
 * ribbon's own active flag tells whether a show is running.
 */
#include "screens/ShowBanner.h"

#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

const std::string kNone;

}  // namespace

float ShowBanner::SlideAt(float t, float seconds) {
    if (t < 0.0F) return 1.0F;
    if (t >= seconds) return -1.0F;
    if (t < kPopSeconds) {
        // Out-back: in past its place and back onto it.
        const float x = t / kPopSeconds - 1.0F;
        // With this constant the curve dips to about -0.1, a tenth of a screen width past the
        // place, roughly 0.15 s in, and is back at 0 by 0.25 s.
        constexpr float kBack = 1.7F;
        return 1.0F - (1.0F + (kBack + 1.0F) * x * x * x + kBack * x * x);
    }
    const float left = seconds - t;
    if (left < kLeaveSeconds) {
        const float x = 1.0F - left / kLeaveSeconds;
        return -x * x;
    }
    return 0.0F;
}

void ShowBanner::Show(const std::string& text, const std::string& sub, glm::vec4 color, float seconds) {
    engine::GameObject* r = ribbon.get();
    if (r == nullptr) return;
    if (engine::Text* t = title.get()) t->text = text;
    if (engine::Text* s = subtitle.get()) {
        s->text = sub;
        s->gameObject().setActive(!sub.empty());
    }
    if (engine::Panel* b = band.get()) b->color = color;
    // Taken at the first show only, because later the ribbon stands wherever its last slide left
    // it.
    if (!placed_) {
        home_ = r->transform().localPosition();
        placed_ = true;
    }
    t_ = 0.0F;
    seconds_ = seconds;
    r->transform().setLocalPosition(home_ + glm::vec3(kScreenWidth, 0.0F, 0.0F));
    r->setActive(true);
}

void ShowBanner::Hide() {
    seconds_ = 0.0F;
    if (engine::GameObject* r = ribbon.get()) r->setActive(false);
}

bool ShowBanner::shown() const {
    const engine::GameObject* r = ribbon.get();
    return r != nullptr && r->activeSelf();
}

const std::string& ShowBanner::text() const {
    const engine::Text* t = title.get();
    return t != nullptr ? t->text : kNone;
}

void ShowBanner::Update() {
    engine::GameObject* r = ribbon.get();
    if (r == nullptr || !r->activeSelf()) return;
    t_ += scene().deltaTime();
    if (t_ >= seconds_) {
        Hide();
        return;
    }
    r->transform().setLocalPosition(home_ + glm::vec3(SlideAt(t_, seconds_) * kScreenWidth, 0.0F, 0.0F));
}
