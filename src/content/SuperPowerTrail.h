#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"

#include <glm/glm.hpp>

#include <vector>

class PlayerManager;

// What super power looks like around the runner: a halo that glows in the body's hue, and a
// ribbon of overlapping rainbow quads laid on the ground behind it that fade where they lie. It only watches
// `isSuperPower`, so the rules of the power stay in PlayerManager; when the power ends the halo
// stops, no quad is laid any more and those on the ground fade out within `lifetime`.
class SuperPowerTrail final : public engine::Component {
public:
    struct Settings {
        // World units run between two quads: about a tick's run at full speed, so that the steps
        // in hue and width from one quad to the next stay too small to see.
        float spacing = 0.45F;
        float lifetime = 0.3F;  // seconds a quad takes to fade away
        float width = 0.8F;     // across the track, at the runner's size 1
        float lift = 0.05F;     // above the runner's feet, clear of the track's surface
        float opacity = 0.6F;   // of the fresh ribbon, where two quads overlap
        // A runner moved farther than this in one step was put somewhere, not run there.
        float jump = 8.0F;
    };

    Settings settings;
    engine::Handle<PlayerManager> player;
    engine::Handle<engine::ParticleEffect> halo;
    // The quads, switched off while unused; reused oldest first.
    std::vector<engine::Handle<engine::MeshRenderer>> quads;

    void LateUpdate() override;

    // Quads on show, fading ones included.
    int visibleQuads() const;
    // The opacity of one quad such that two laid over each other show `ribbon` (clamped to 0..1).
    static float layerOpacity(float ribbon);

private:
    struct Quad {
        float age = 0.0F;
        float width = 1.0F;
        glm::vec3 tint{1.0F};
    };

    void fade(float dt);
    void lay(glm::vec3 from, glm::vec3 to, float hue, float size);

    std::vector<Quad> state_;  // parallel to `quads`
    std::size_t next_ = 0;
    bool laying_ = false;
    glm::vec3 last_{0.0F};
};
