/*
 * Picks one button out of the scene by name and rank, then confirms through the canvas that a
 * press at its centre would reach it.
 */
#include "app/MainButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 4> kByRank = {"SlapButton", "TapToStart", "Continue", "Skip"};

bool pressable(engine::Button& button, const engine::Canvas& canvas) {
    if (!button.clickable()) return false;
    const engine::UiRect* rect = button.gameObject().getComponent<engine::UiRect>();
    return rect != nullptr && canvas.hitTest(canvas.screenRect(*rect).center()) == &button;
}

}  // namespace

engine::Button* MainButton::find(const engine::Scene& scene, const engine::Canvas& canvas) {
    const std::vector<engine::Button*> buttons = scene.findObjectsOfType<engine::Button>();
    // Rank is the outer loop, so a pressable SlapButton wins over a Continue that comes earlier in
    // the scene's list.
    for (const std::string_view name : kByRank) {
        for (engine::Button* b : buttons) {
            if (b->gameObject().name() == name && pressable(*b, canvas)) return b;
        }
    }
    return nullptr;
}
