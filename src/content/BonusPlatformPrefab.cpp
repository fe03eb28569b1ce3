/*
 * Builds the bonus level's launch platform and the template of the planes beyond it from code
 * instead of a stored asset. Each prefab wraps a builder that fills the root object it is given
 * with child parts and components. The platform builder creates the parts first and stores handles
 * to them in FinalBonus, which runs the jump, and in BonusStage, which holds the landing effects.
 * The row of planes is not built here: FinalBonus only receives the template and the two end
 * colours.
 */
#include "content/BonusPlatformPrefab.h"

#include "battle/BonusStage.h"
#include "battle/FinalBonus.h"
#include "battle/PowerBar.h"
#include "content/EndScreens.h"
#include "content/MeshParts.h"
#include "content/Palette.h"
#include "core/CameraController.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel3D.h"

#include <string>

namespace {


// As wide as the track: the platform's edges and the sky beside them show it ends in the air.
constexpr float kWidth = 12.0F;
// One unit less than FinalBonus::kPlaneSpacing (10), which leaves a 1-unit gap between
// neighbouring planes at that spacing.
constexpr float kPlaneSide = 9.0F;
constexpr float kSlabThickness = 0.5F;
constexpr float kSpringHeight = 1.0F;
constexpr glm::vec4 kFloorColor{1.0F, 0.90F, 0.55F, 1.0F};
constexpr glm::vec4 kSpringColor{0.55F, 0.60F, 0.72F, 1.0F};
// The plane ramp: cool near the platform, hot from the 26th plane on.
constexpr glm::vec4 kNearPlanes{0.45F, 0.80F, 1.0F, 1.0F};
constexpr glm::vec4 kFarPlanes{1.0F, 0.38F, 0.62F, 1.0F};
constexpr glm::vec4 kLandedGlow{1.0F, 0.84F, 0.32F, 1.0F};


// The spring: coils stacked on the floor, scaled as one from its foot, with a pad on top.
engine::GameObject& spring(engine::GameObject& root) {
    // The holder's origin lies at floor level and all the pieces hang below it, so scaling the
    // holder in y squashes the spring towards the floor instead of its middle.
    engine::GameObject& helix = root.scene().createObject("Helix", &root);
    helix.transform().setLocalPosition({0.0F, 0.0F, BonusPlatformPrefab::kSpringZ});
    // Coil centres come out at 0.15, 0.37, 0.59 and 0.81, just under the pad's centre at 0.92; a
    // change to the count or the step has to stay below kSpringHeight.
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& coil = root.scene().createObject("Coil", &helix);
        coil.transform().setLocalPosition({0.0F, 0.15F + 0.22F * static_cast<float>(i), 0.0F});
        coil.transform().setLocalScale({2.2F, 0.5F, 2.2F});
        MeshParts::look(coil, "torus", kSpringColor);
    }
    engine::GameObject& pad = root.scene().createObject("Pad", &helix);
    pad.transform().setLocalPosition({0.0F, kSpringHeight - 0.08F, 0.0F});
    pad.transform().setLocalScale({2.6F, 0.16F, 2.6F});
    MeshParts::look(pad, "cylinder", palette::kDanger);
    return helix;
}

}  // namespace

// FinalBonus expects a renderer and a 3D label below the root, and the slab's top at the root's
// origin. The label gets its style here but no text.
engine::Prefab BonusPlatformPrefab::plane() {
    return engine::Prefab("Bonus Plane", [](engine::GameObject& root) {
        MeshParts::slab(root, "Body", {0.0F, 0.0F, 0.0F}, {kPlaneSide, kSlabThickness, kPlaneSide}, palette::kWhite);
        engine::GameObject& label = root.scene().createObject("Label", &root);
        label.transform().setLocalPosition({0.0F, 1.2F, 0.0F});
        auto& text = label.addComponent<engine::TextLabel3D>();
        text.outline = palette::kLabelOutline;
        text.size = 1.6F;
        text.color = palette::kWhite;
    });
}

engine::Prefab BonusPlatformPrefab::make() {
    return engine::Prefab("Bonus Platform", [](engine::GameObject& root) {
        // Centred at half its length, so the floor runs from local z = 0 to kLength and the root
        // marks the entry edge.
        MeshParts::slab(root, "Floor", {0.0F, 0.0F, kLength / 2.0F}, {kWidth, kSlabThickness, kLength}, kFloorColor);
        auto& bonus = root.addComponent<FinalBonus>();
        bonus.helix = engine::Handle<engine::GameObject>(spring(root));
        // A child of the root, not of the spring, so scaling the spring does not move the mark.
        engine::GameObject& mark = root.scene().createObject("JumpPos", &root);
        mark.transform().setLocalPosition({0.0F, kSpringHeight, kSpringZ});
        bonus.jumpPos = engine::Handle<engine::GameObject>(mark);
        // The jump is watched through the track's follow camera.
        engine::FollowCamera* camera = CameraController::Follow();
        bonus.powerBar = engine::Handle<PowerBar>(
            EndScreens::powerBar(root, camera != nullptr ? &camera->gameObject() : nullptr));
        bonus.planeTemplate = plane();
        // The ramp starts at color1 and steps by 0.04, so it reaches color2 after 25 steps.
        bonus.color1 = kNearPlanes;
        bonus.color2 = kFarPlanes;
        auto& show = root.addComponent<BonusStage>();
        show.landingBurst = engine::Handle<engine::ParticleEffect>(EndScreens::landingBurst(root));
        engine::GameObject& plate = root.scene().createObject("LandingPlate", &root);
        MeshParts::part(plate, "Rim", "box", {0.0F, 0.03F, 0.0F}, {kPlaneSide - 0.1F, 0.06F, kPlaneSide - 0.1F},
                        MeshParts::colour(palette::kWhite));
        // The face spans heights 0.02 to 0.08 and the rim 0 to 0.06, so the face stands clear of
        // the rim, which shows as a 0.4-wide border.
        MeshParts::part(plate, "Face", "box", {0.0F, 0.05F, 0.0F}, {kPlaneSide - 0.9F, 0.06F, kPlaneSide - 0.9F},
                        MeshParts::colour(kLandedGlow));
        plate.setActive(false);
        show.landingPlate = engine::Handle<engine::GameObject>(plate);
        // The run-up detector spans the entry of the platform; it reports to FinalBonus on this object.
        engine::Collider::Settings detector;
        detector.isTrigger = true;
        detector.isStatic = true;
        // Covers z from 2 to 4 and heights from 0 to 3 across the full floor width, so a runner on
        // the floor cannot pass beside it.
        detector.center = {0.0F, 1.5F, 3.0F};
        detector.size = {kWidth, 3.0F, 2.0F};
        root.addComponent<engine::Collider>(detector);
    });
}
