#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class ParticleEffect;
class TextLabel3D;
}  // namespace engine
class BatlleEndGame;
class DollyRail;

// The show over the battle's rules: it only watches the arena (whose turn it is, health, the
// knock-out, the landing) and stages what a player should see and hear. A blow flashes the one
// hit, knocks it back, shakes the camera and floats its damage over its head; the camera closes in
// from the side while a slap is swung, so both faces are seen; the boss's turn is announced and
// the boss winds up while it waits; the knocked-out boss casts its shadow straight down; the
// plane it lands on lights up under its multiplier, large; the winner gets a banner and confetti.
// Nothing here changes a rule, a timing or a number of the battle.
class BattleStage final : public engine::Component {
public:
    struct Settings {
        float flashSeconds = 0.12F;
        float knockBack = 0.6F;  // world units at a perfect slap, at size 1
        float knockSeconds = 0.4F;
        float shake = 0.35F;  // world units at a perfect slap
        float shakeSeconds = 0.35F;
        float damageSeconds = 1.1F;
        float damageRise = 0.45F;
        float closeUpSpeed = 3.5F;  // share of the close shot per second
        float windUpSeconds = 1.0F;
        float bannerSeconds = 0.8F;
        float bossBannerSeconds = 1.2F;
    };

    Settings settings;
    engine::Handle<engine::TextLabel3D> bossDamage;
    engine::Handle<engine::TextLabel3D> playerDamage;
    // A dark disc kept under the flying boss, on the planes.
    engine::Handle<engine::GameObject> bossShadow;
    // The landed plane's multiplier over it, and a lit plate laid on the plane.
    engine::Handle<engine::TextLabel3D> landingLabel;
    engine::Handle<engine::GameObject> landingPlate;
    // Over a plane the boss touched on its way to the aimed one.
    engine::Handle<engine::GameObject> touchedCover;
    engine::Handle<engine::ParticleEffect> landingBurst;
    engine::Handle<engine::ParticleEffect> victoryConfetti;

    void LateUpdate() override;

    // Strength of a blow of `damage` against a full health of `fullHealth`, 0.3 to 1: even the
    // weakest blow is felt, a third of the bar or more is felt fully.
    static float BlowStrength(int damage, float fullHealth);
    // The damage number's rise (world units) and opacity `t` seconds into its `seconds`.
    static std::pair<float, float> DamageFloat(float t, float seconds, float rise);

private:
    struct Fighter {
        engine::Handle<engine::GameObject> body;
        glm::vec3 rest{0.0F};
        int health = 0;
        float flash = -1.0F;  // seconds since the flash began; below 0 none
        float knock = -1.0F;
        float strength = 0.0F;
        float floatT = -1.0F;
        std::vector<std::pair<std::shared_ptr<engine::Material>, glm::vec4>> colours;
    };

    void startWatching(BatlleEndGame& battle);
    void hit(Fighter& who, engine::TextLabel3D* label, int damage, float fullHealth);
    void animate(Fighter& who, engine::TextLabel3D* label, float dt);
    void stageTurns(BatlleEndGame& battle, float dt);
    void stageCamera(BatlleEndGame& battle, DollyRail& layout, float dt);
    void stageFlight(BatlleEndGame& battle);
    static void showPlaneNumbers(const BatlleEndGame& battle, bool shown);
    void stageVictory(BatlleEndGame& battle);

    bool watching_ = false;
    Fighter boss_;
    Fighter player_;
    bool wasMyTurn_ = false;
    bool wasEnd_ = false;
    bool firstTurnShown_ = false;
    bool wasAiming_ = false;
    bool bossSwung_ = false;
    float bossTurnT_ = -1.0F;
    bool windUpSounded_ = false;
    float shakeT_ = -1.0F;
    float shakeAmount_ = 0.0F;
    float closeUp_ = 0.0F;
    bool planesHidden_ = false;
    bool landed_ = false;
    bool victory_ = false;
};
