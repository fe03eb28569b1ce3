#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Prefab.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Animator;
}
class PlayerManager;
class PowerBar;

// The launch platform at the end of a bonus level: the player runs onto the spring, stops the
// power bar with the slap button and is catapulted onto one of a row of coin planes; the plane
// reached pays its printed coins through the prize screen. The jump happens once per platform.
class FinalBonus final : public engine::Component {
public:
    static constexpr int kPlaneCount = 50;
    static constexpr int kRampSize = 99;
    static constexpr float kFirstPlaneZ = 50.0F;
    static constexpr float kPlaneSpacing = 10.0F;
    static constexpr float kRampStep = 0.04F;
    static constexpr glm::vec4 kLandedColor{1.0F, 0.92F, 0.016F, 1.0F};

    struct Flight {
        float height = 0.0F;
        float seconds = 0.0F;
    };

    engine::Handle<engine::GameObject> jumpPos;
    engine::Handle<PowerBar> powerBar;
    // One plane: a renderer and a 3D label somewhere below its root; its body's top at its origin.
    engine::Prefab planeTemplate;
    engine::Handle<engine::GameObject> helix;
    engine::Handle<PlayerManager> player;
    // Nearest first.
    std::vector<engine::Handle<engine::GameObject>> listPlane;
    int indexPlane = 0;
    // Seconds of flight so far.
    float time = 0.0F;
    bool isEndBonus = false;
    glm::vec4 color1{1.0F};
    glm::vec4 color2{1.0F};
    std::vector<glm::vec4> listColor;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Init();
    void ReadyJump();
    void Jump();
    void OnJump();
    void UpdateAnim();

    // The planes' colours: the blend at t = 0, 0.04, 0.08, … accumulated in float, clamped to 1.
    static std::vector<glm::vec4> ColorRamp(glm::vec4 from, glm::vec4 to);
    // Coins printed on plane `plane` (0..49), for gold-bonus value G and level L:
    // G × (20 × L + plane + 1) ÷ 10 in 32-bit integers. The plane landed on pays this amount.
    static int PlaneCoins(int goldBonus, int level, int plane);
    // The plane aimed at by a stop angle: 49 at the centre, one nearer for every 2 degrees off it.
    // An overshoot past the gauge's turn angle lands on plane 0, never outside the row.
    static int PlaneIndex(float currentPoint);
    // The score the gauge shows for a plane: 100 at the farthest, 2 less for each plane nearer.
    static int ScoreFor(int plane);
    static Flight FlightFor(int plane);

    // The flight has come down on plane `indexPlane`.
    bool landed() const { return landed_; }

private:
    engine::Routine EndBonus();
    engine::Animator* animator() const;
    void CrossFade(const char* state, float transition = 0.1F) const;

    bool runUp_ = false;
    bool landed_ = false;
};
