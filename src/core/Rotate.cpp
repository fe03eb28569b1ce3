#include "core/Rotate.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

void Rotate::Update() { transform().rotate({0.0F, speed * scene().deltaTime(), 0.0F}, engine::Space::Self); }
