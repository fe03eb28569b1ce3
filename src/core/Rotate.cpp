#include "core/Rotate.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

void Rotate::Update() {
    // The tick is fixed, so the step's quaternion is almost always the last one: no sine per tick.
    const float degrees = speed * scene().deltaTime();
    if (degrees != stepDegrees_) {
        stepDegrees_ = degrees;
        step_ = engine::quatFromEuler({0.0F, degrees, 0.0F});
    }
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * step_);
}
