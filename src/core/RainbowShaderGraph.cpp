/*
 * Once a tick, adds speed to two float parameters of its object's material, each wrapping on its
 * own; without a renderer or material the tick changes nothing.
 */
#include "core/RainbowShaderGraph.h"

#include "engine/scene/GameObject.h"

void RainbowShaderGraph::Awake() {
    renderer = engine::Handle<engine::MeshRenderer>(gameObject().getComponent<engine::MeshRenderer>());
}

float RainbowShaderGraph::nextValue(float value, float step) {
    const float next = value + step;
    // The overshoot is dropped: 0.9 plus 0.3 gives 0, not 0.2.
    return next > 1.0F ? 0.0F : next;
}

void RainbowShaderGraph::Update() {
    engine::MeshRenderer* r = renderer.get();
    if (r == nullptr || !r->material) return;
    engine::Material& m = *r->material;
    m.setFloat(kFirstProperty, nextValue(m.getFloat(kFirstProperty), speed));
    m.setFloat(kSecondProperty, nextValue(m.getFloat(kSecondProperty), speed));
}
