#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UiFrame.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace engine {

class Input;
class UiRect;

// Maps the window onto the 1080x1920 reference canvas and turns pointer presses into button
// clicks. Main thread only.
//
// Fit rule: the reference canvas is scaled uniformly by min(w/1080, h/1920) and centred, so all of
// it stays visible on any window, and the root rect is the whole window in reference units (wider
// or taller than 1080x1920). Objects anchored to an edge of the root therefore hug the real window
// edge, while content kept within the reference area is never cut.
//
// Draw order, which decides who is on top: scene order, depth first, so later siblings draw over
// earlier ones and children over their parents. A press is taken by the topmost pointer target
// under it: an enabled Button (interactable or not: a disabled button still covers what is under
// it, as on phones) or a UiRect that blocks the pointer. A click is a press that went down and came
// up over the same interactable button; listeners run on the up tick.
//
// The canvas made last and still alive is current; screen objects register with the current canvas
// when they become live. Nothing here walks the scene: a tick without pointer edges costs a few
// checks, and a press or release looks only at the registered screen objects.
class Canvas {
public:
    static constexpr float kReferenceWidth = 1080.0F;
    static constexpr float kReferenceHeight = 1920.0F;

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    static Canvas* currentOrNull();

    // Sizes below one pixel count as one, so a minimised window keeps the mapping finite.
    void setWindowSize(int width, int height);
    glm::ivec2 windowSize() const { return window_; }
    // Window pixels per reference pixel.
    float scale() const { return scale_; }
    glm::vec2 rootSize() const;
    static float fitScale(glm::vec2 windowPixels);

    // Reference points are measured from the window centre, y up; pixels from the top-left, y down.
    glm::vec2 pixelToReference(glm::vec2 px) const;
    glm::vec2 referenceToPixel(glm::vec2 reference) const;

    UiFrame frame(const UiRect& rect) const;
    ScreenRect screenRect(const UiRect& rect) const;

    // The interactable button that a press at `px` would go to; null when none, or when the topmost
    // target there is not an interactable button.
    Button* hitTest(glm::vec2 px) const;

    // Runs after Input::sample() each tick: starts presses, keeps the pressed look in step with the
    // pointer, and clicks on release.
    void dispatch(const Input& input);

    // True from the down tick through the up tick of a press that began over a pointer target, so
    // gameplay that reacts to holding the screen can ignore presses meant for the interface.
    bool pressConsumed() const { return pressConsumed_; }
    // The interactable button the current press began on; null when none or once it is gone.
    Button* pressedButton() const { return pressed_.get(); }

    std::size_t screenObjectCount() const { return rects_.size(); }

private:
    friend class UiRect;

    void add(UiRect& rect);
    void remove(UiRect& rect);
    UiRect* topmostTarget(glm::vec2 px) const;

    std::vector<UiRect*> rects_;  // live screen objects, in no particular order
    glm::ivec2 window_{1080, 1920};
    float scale_ = 1.0F;
    Handle<Button> pressed_;
    bool pressConsumed_ = false;
};

}  // namespace engine
