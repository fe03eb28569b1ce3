#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class ParticleEffect;
}

// The show over the bonus jump, as BattleStage is over the battle: it only watches FinalBonus.
// The planes' numbers read at every distance: the few ahead of the runner are large, those beyond
// fade out. The spring
// boings; on landing the camera rises to frame the plane come down on, whose number alone stays,
// large over the runner; a burst, a thump, a banner with the coins won and a cheer follow.
class BonusStage final : public engine::Component {
public:
    struct Settings {
        // Seen along the row, the numbers of the planes ahead stack up over one another: only a
        // couple are shown whole and the next two fade.
        int sharpAhead = 2;
        int fadeAhead = 2;
        float nearSize = 2.2F;
        float sideStep = 2.4F;
        float landedSize = 2.0F;
        float landedLift = 2.8F;  // the landed plane's number over the runner's head
    };

    Settings settings;
    engine::Handle<engine::ParticleEffect> landingBurst;
    // Laid on the landed plane: a warm face with a bright rim over the plane's own colour.
    engine::Handle<engine::GameObject> landingPlate;

    void LateUpdate() override;

    // Opacity of the number of a plane `ahead` planes past the runner's nearest (negative:
    // behind it), before the jump or in flight.
    static float LabelAlpha(int ahead, int sharp, int fade);

private:
    bool jumped_ = false;
    bool landed_ = false;
    bool cheered_ = false;
    float sinceLanding_ = 0.0F;
};
