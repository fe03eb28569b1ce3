#pragma once

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <string>

namespace engine::test {

// A canvas, a pointer and a scene ticked the way the runtime ticks them. The canvas is declared
// first so the scene, destroyed first, unregisters its screen objects from a live canvas.
struct UiTestScene {
    Canvas canvas;
    Input input;
    Scene scene;
    double time = 0.0;

    void tick() {
        time += 1.0 / 60.0;
        scene.beginTick(time, 1.0F / 60.0F);
        input.sample();
        canvas.dispatch(input);
        scene.runStart();
        scene.runUpdate();
        scene.runLateUpdate();
        scene.endTick();
    }

    void tap(glm::vec2 px) {
        input.press(px);
        input.release(px);
        tick();
        tick();
    }

    UiRect& rect(const std::string& name, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F), GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        o.transform().setLocalPosition(glm::vec3(offset, 0.0F));
        UiRect& r = o.addComponent<UiRect>();
        r.size = size;
        return r;
    }

    Button& button(const std::string& name, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F), GameObject* parent = nullptr) {
        return rect(name, size, offset, parent).gameObject().addComponent<Button>();
    }
};

// A behaviour that owns listeners.
class Owner final : public Component {};

}  // namespace engine::test
