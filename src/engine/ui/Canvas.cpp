/*
 * Converts between window pixels and reference units, finds what lies under the pointer and turns
 * presses into clicks. Rects add and remove themselves, and topmostTarget() picks among them by
 * computing each screen rect and draw path on demand. dispatch() carries a press across ticks in a
 * button handle and a consumed flag, so it has to see the down, held and up ticks in order.
 */
#include "engine/ui/Canvas.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {
namespace {

// A stack rather than a single pointer: canvases need not die in the order they were made.
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

Button* liveButton(const UiRect& rect) {
    Button* b = rect.gameObject().getComponent<Button>();
    return b != nullptr && b->isActiveAndEnabled() ? b : nullptr;
}

bool isTarget(const UiRect& rect) { return rect.blocksPointer || liveButton(rect) != nullptr; }

// Sibling indices from the scene root down: comparing these lexicographically is draw order.
std::vector<int> drawPath(const GameObject& object) {
    std::vector<int> path;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) path.push_back(o->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

Canvas::Canvas() { liveCanvases().push_back(this); }

Canvas::~Canvas() {
    // A rect may outlive its canvas; without this its destructor or OnDisable() would call
    // remove() on a canvas that is gone.
    for (UiRect* r : rects_) r->canvas_ = nullptr;
    std::erase(liveCanvases(), this);
}

Canvas* Canvas::currentOrNull() {
    const auto& canvases = liveCanvases();
    return canvases.empty() ? nullptr : canvases.back();
}

void Canvas::setWindowSize(int width, int height) {
    window_ = glm::ivec2(std::max(width, 1), std::max(height, 1));
    scale_ = fitScale(glm::vec2(window_));
}

float Canvas::fitScale(glm::vec2 windowPixels) {
    // The smaller ratio lets both axes fit: a 540x1920 window gives min(0.5, 1) = 0.5, and
    // rootSize() is then 1080x3840.
    return std::min(windowPixels.x / kReferenceWidth, windowPixels.y / kReferenceHeight);
}

glm::vec2 Canvas::rootSize() const { return glm::vec2(window_) / scale_; }

glm::vec2 Canvas::pixelToReference(glm::vec2 px) const {
    const glm::vec2 half = glm::vec2(window_) * 0.5F;
    return glm::vec2(px.x - half.x, half.y - px.y) / scale_;
}

glm::vec2 Canvas::referenceToPixel(glm::vec2 reference) const {
    const glm::vec2 half = glm::vec2(window_) * 0.5F;
    return glm::vec2(half.x + reference.x * scale_, half.y - reference.y * scale_);
}

UiFrame Canvas::frame(const UiRect& rect) const {
    const UiRect* parent = rect.parentRect();
    // Climbs to the root and lays the chain out again on every call. Nothing is cached, so a moved
    // or scaled ancestor counts at once.
    const UiFrame base = parent != nullptr ? frame(*parent) : UiFrame::root(rootSize());
    return base.child(rect.placement());
}

ScreenRect Canvas::screenRect(const UiRect& rect) const {
    const UiFrame f = frame(rect);
    // Reference y grows upwards and pixel y downwards, so the top edge is the max corner's y.
    const glm::vec2 topLeft = referenceToPixel(glm::vec2(f.min().x, f.max().y));
    const glm::vec2 bottomRight = referenceToPixel(glm::vec2(f.max().x, f.min().y));
    return ScreenRect{topLeft, bottomRight};
}

UiRect* Canvas::topmostTarget(glm::vec2 px) const {
    UiRect* best = nullptr;
    std::vector<int> bestPath;
    for (UiRect* r : rects_) {
        if (!r->isActiveAndEnabled() || !isTarget(*r) || !screenRect(*r).contains(px)) continue;
        std::vector<int> path = drawPath(r->gameObject());
        // A parent's path is a prefix of its child's and compares as less: {0,2} < {0,2,1} <
        // {0,3}. The child thus beats its parent, and the later sibling beats both.
        if (best == nullptr || bestPath < path) {
            best = r;
            bestPath = std::move(path);
        }
    }
    return best;
}

Button* Canvas::hitTest(glm::vec2 px) const {
    const UiRect* target = topmostTarget(px);
    if (target == nullptr) return nullptr;
    Button* b = liveButton(*target);
    return b != nullptr && b->clickable() ? b : nullptr;
}

void Canvas::dispatch(const Input& input) {
    if (input.down()) {
        const UiRect* target = topmostTarget(input.position());
        // Set for any target, including a blocker or a button that is not interactable, although
        // neither of those starts a press below.
        pressConsumed_ = target != nullptr;
        Button* b = target != nullptr ? liveButton(*target) : nullptr;
        if (b != nullptr && b->clickable()) {
            pressed_ = Handle<Button>(b);
            b->pressed_ = true;
        } else {
            pressed_ = Handle<Button>();
        }
        return;
    }
    Button* b = pressed_.get();
    if (input.held()) {
        // The look follows the pointer sliding off and back on, as a release there would decide.
        if (b != nullptr && input.delta() != glm::vec2(0.0F)) b->pressed_ = hitTest(input.position()) == b;
        return;
    }
    if (!input.up()) {
        // Cleared on the first idle tick and not on the up tick, so the release still reads as
        // consumed.
        pressConsumed_ = false;
        return;
    }
    // The press is ended before click() runs, so listeners find no pressed button, and b is not
    // touched after them, whatever they destroy.
    pressed_ = Handle<Button>();
    if (b == nullptr) return;
    b->pressed_ = false;
    if (!input.cancelled() && hitTest(input.position()) == b) b->click();
}

void Canvas::add(UiRect& rect) { rects_.push_back(&rect); }

void Canvas::remove(UiRect& rect) { std::erase(rects_, &rect); }

}  // namespace engine
