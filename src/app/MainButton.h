#pragma once

namespace engine {
class Button;
class Canvas;
class Scene;
}  // namespace engine

// The button a keyboard's Enter or a controller's A presses: the one a player's thumb goes to on
// the screen in front, found by the parts every screen names its buttons by. The slap outranks the
// rest, then starting a run, then going on (Continue), then declining an offer (Skip), so the main
// button never spends coins or opens an ad. Only a button the player could press counts: clickable,
// on show, and on top at its own centre (a screen opened over it hides it).
class MainButton {
public:
    // Null when the screen in front has none (a run in progress).
    static engine::Button* find(const engine::Scene& scene, const engine::Canvas& canvas);
};
