#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

// A short burst or loop of particles at its object: what plays is data the renderer draws from;
// the game only plays and stops it.
class ParticleEffect final : public Component {
public:
    struct Settings {
        std::string look = "pop";  // the renderer's name for the effect's shape and motion
        glm::vec4 color{1.0F};
        int count = 24;
        float duration = 0.6F;  // seconds of one burst, or of one cycle when looping
        bool loop = false;
    };

    Settings settings;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since the last Play, for drawing.
    float elapsed() const { return elapsed_; }

    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0F;
};

}  // namespace engine
