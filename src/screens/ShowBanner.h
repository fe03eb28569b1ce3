#pragma once

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Panel;
class Text;
}  // namespace engine

// The big word of a moment at the end of a level ("BOSS'S TURN!", "K.O.!", "VICTORY!"): a ribbon
// across the upper screen that sweeps in from the right, holds and sweeps out to the left. Above every HUD and below the
// popups; one at a time, a new one replacing the last.
class ShowBanner final : public Singleton<ShowBanner> {
public:
    static constexpr float kPopSeconds = 0.25F;
    static constexpr float kLeaveSeconds = 0.2F;

    engine::Handle<engine::GameObject> ribbon;
    engine::Handle<engine::Panel> band;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> subtitle;

    // Shows `text` (and `sub` under it, when not empty) for `seconds` in all.
    void Show(const std::string& text, const std::string& sub, glm::vec4 color, float seconds);
    void Hide();
    bool shown() const;
    const std::string& text() const;

    void Update() override;

    // Where the ribbon is `t` seconds into a show of `seconds`, in screen widths from its place: 1
    // (off to the right) sweeping in past 0 and settling, 0 while it holds, going to -1 at the end.
    static float SlideAt(float t, float seconds);

private:
    static constexpr float kScreenWidth = 1080.0F;

    glm::vec3 home_{0.0F};
    bool placed_ = false;
    float t_ = 0.0F;
    float seconds_ = 0.0F;
};
