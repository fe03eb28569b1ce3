/*
 * Feeds the layout from the object's Transform and keeps the rect registered with a canvas from
 * OnEnable() until OnDisable() or destruction. A null canvas_ means there is nothing to
 * unregister.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiRect::~UiRect() {
    if (canvas_ != nullptr) canvas_->remove(*this);
}

UiPlacement UiRect::placement() const {
    const Transform& t = transform();
    UiPlacement p;
    p.size = size;
    p.anchor = anchor;
    p.pivot = pivot;
    p.offset = glm::vec2(t.localPosition());
    p.scale = glm::vec2(t.localScale());
    p.stretch = stretch;
    return p;
}

UiRect* UiRect::parentRect() const {
    GameObject* parent = gameObject().parent();
    // Looks at the direct parent only: a plain object in between makes this a root rect even if a
    // grandparent has a UiRect.
    return parent != nullptr ? parent->getComponent<UiRect>() : nullptr;
}

void UiRect::OnEnable() {
    canvas_ = Canvas::currentOrNull();
    if (canvas_ != nullptr) canvas_->add(*this);
}

void UiRect::OnDisable() {
    if (canvas_ != nullptr) canvas_->remove(*this);
    canvas_ = nullptr;
}

}  // namespace engine
