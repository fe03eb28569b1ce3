#include "content/ArenaPrefab.h"

#include "battle/BatlleEndGame.h"
#include "battle/BattleStage.h"
#include "battle/BossHeadEquip.h"
#include "battle/DetectorBatlle.h"
#include "battle/DollyRail.h"
#include "battle/EnemyAnimationHandle.h"
#include "battle/EnemyManager.h"
#include "battle/PlaneScore.h"
#include "battle/PowerBar.h"
#include "content/CharacterClips.h"
#include "content/CharacterRig.h"
#include "content/EndScreens.h"
#include "content/MeshParts.h"
#include "content/Palette.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel3D.h"

#include <memory>
#include <string>
#include <vector>

namespace {


constexpr float kWidth = 12.0F;
// The arena starts this far behind the last module; its floor bridges the gap.
constexpr float kApproach = 32.0F;
constexpr float kFloorEnd = 15.0F;
constexpr glm::vec4 kFloorColor{0.96F, 0.93F, 0.86F, 1.0F};
constexpr glm::vec4 kRailColor{0.78F, 0.72F, 0.98F, 1.0F};
constexpr glm::vec4 kPillar{0.52F, 0.44F, 0.86F, 1.0F};
constexpr glm::vec4 kBossSkin{0.55F, 0.14F, 0.22F, 1.0F};
constexpr glm::vec4 kBossFace{0.85F, 0.62F, 0.52F, 1.0F};
constexpr glm::vec4 kRampNear{1.0F, 0.93F, 0.55F, 1.0F};
constexpr glm::vec4 kRampFar{0.98F, 0.38F, 0.16F, 1.0F};
constexpr glm::vec3 kPlayerMark{0.0F, 0.0F, 4.0F};
// The boss's ring: its own dark red, apart from the slap button's.
constexpr glm::vec4 kBossSpot{0.60F, 0.16F, 0.26F, 1.0F};
constexpr glm::vec4 kFlightShadow{0.10F, 0.08F, 0.16F, 0.45F};
constexpr glm::vec4 kLandingGlow{1.0F, 0.88F, 0.30F, 1.0F};
// From the underside of a plane's slab: the boss resting on it lies inside.
constexpr float kPlaneTriggerHeight = 1.5F;


// One piece per level band of the boss's look; the worn one is picked by the stored index.
void bossHeadPieces(engine::GameObject& holder) {
    struct Piece {
        const char* mesh;
        glm::vec3 size;
        glm::vec4 color;
    };
    const Piece pieces[] = {
        {"cone", {0.35F, 0.5F, 0.35F}, {0.20F, 0.18F, 0.22F, 1}},     // horn
        {"torus", {0.7F, 0.25F, 0.7F}, {1.0F, 0.82F, 0.16F, 1}},      // crown
        {"cylinder", {0.7F, 0.55F, 0.7F}, {0.12F, 0.10F, 0.14F, 1}},  // tall hat
        {"box", {0.9F, 0.25F, 0.6F}, {0.30F, 0.30F, 0.36F, 1}},       // helmet visor
        {"sphere", {0.85F, 0.45F, 0.85F}, {0.55F, 0.30F, 0.90F, 1}},  // dome
    };
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        engine::GameObject& piece = MeshParts::part(holder, "bossHead" + std::to_string(i + 1), pieces[i].mesh,
                                                    {0.0F, 0.3F, 0.0F}, pieces[i].size, MeshParts::colour(pieces[i].color));
        piece.setActive(false);
    }
}

engine::GameObject& headHolder(engine::GameObject& head) {
    engine::GameObject& holder = head.scene().createObject("BossHeadEquip", &head);
    holder.transform().setLocalPosition({0.0F, 0.45F, 0.0F});
    bossHeadPieces(holder);
    holder.addComponent<BossHeadEquip>();
    return holder;
}

engine::Prefab slapEffect() {
    return engine::Prefab("FxSlap", [](engine::GameObject& root) {
        auto& fx = root.addComponent<engine::ParticleEffect>();
        fx.settings.look = "slap";
        fx.settings.color = palette::kWhite;
        fx.Play();
    });
}

// The animated boss model: bigger and darker than the player, with its head piece.
void bossModel(engine::GameObject& boss, EnemyManager& manager) {
    engine::Scene& scene = boss.scene();
    engine::GameObject& body = scene.createObject("Body", &boss);
    auto& animator = body.addComponent<engine::Animator>();
    animator.setController(CharacterClips::boss());
    manager.animator = engine::Handle<engine::Animator>(animator);
    const auto skin = MeshParts::colour(kBossSkin);
    engine::GameObject& trunk = MeshParts::part(body, "Trunk", "capsule", {0.0F, 0.85F, 0.0F}, {1.15F, 0.65F, 0.85F}, skin);
    engine::GameObject& head = MeshParts::part(body, "Head", "sphere", {0.0F, 1.8F, 0.0F}, glm::vec3(0.9F),
                                               MeshParts::colour(kBossFace));
    MeshParts::face(head, true);
    auto& rig = body.addComponent<CharacterRig>();
    rig.animator = engine::Handle<engine::Animator>(animator);
    rig.trunk = engine::Handle<engine::GameObject>(trunk);
    rig.head = engine::Handle<engine::GameObject>(head);
    const auto limb = [&](const char* name, glm::vec3 joint, glm::vec3 size) {
        engine::GameObject& pivot = scene.createObject(name, &body);
        pivot.transform().setLocalPosition(joint);
        MeshParts::part(pivot, "Mesh", "capsule", {0.0F, -size.y, 0.0F}, size, skin);
        return engine::Handle<engine::GameObject>(pivot);
    };
    rig.armLeft = limb("ArmL", {-0.7F, 1.35F, 0.0F}, {0.3F, 0.4F, 0.3F});
    rig.armRight = limb("ArmR", {0.7F, 1.35F, 0.0F}, {0.3F, 0.4F, 0.3F});
    rig.legLeft = limb("LegL", {-0.28F, 0.55F, 0.0F}, {0.32F, 0.28F, 0.32F});
    rig.legRight = limb("LegR", {0.28F, 0.55F, 0.0F}, {0.32F, 0.28F, 0.32F});
    engine::GameObject& slapPoint = scene.createObject("SlapPoint", &body);
    slapPoint.transform().setLocalPosition({0.0F, 1.5F, 1.0F});
    auto& handle = body.addComponent<EnemyAnimationHandle>();
    handle.animator = engine::Handle<engine::Animator>(animator);
    handle.posFxSlap = engine::Handle<engine::GameObject>(slapPoint);
    handle.fxSlapTemplate = slapEffect();
    headHolder(head);
}

// The rag-doll: one simulated body shaped like the whole boss, its pieces meshes riding on it, so
// a knock-out flies as one figure instead of scattering loose parts. Its limbs hang
// splayed, as a knocked-out fighter's do. The third child is the trunk, which the cameras follow.
void bossRagdoll(engine::GameObject& boss, EnemyManager& manager) {
    engine::GameObject& doll = boss.scene().createObject("Ragdoll", &boss);
    const auto piece = [&](engine::GameObject& parent, const char* name, const char* mesh, glm::vec3 at, glm::vec3 size,
                           glm::vec4 c) -> engine::GameObject& {
        return MeshParts::part(parent, name, mesh, at, size, MeshParts::colour(c));
    };
    engine::GameObject& head = piece(doll, "Head", "sphere", {0.0F, 1.9F, 0.0F}, glm::vec3(0.9F), kBossFace);
    MeshParts::face(head, true);
    headHolder(head);
    piece(doll, "Legs", "box", {0.0F, 0.26F, 0.0F}, {0.8F, 0.5F, 0.5F}, kBossSkin);
    piece(doll, "Trunk", "capsule", {0.0F, 1.0F, 0.0F}, {1.15F, 0.8F, 0.85F}, kBossSkin);
    for (float side : {-1.0F, 1.0F}) {
        engine::GameObject& arm = boss.scene().createObject(side < 0.0F ? "ArmL" : "ArmR", &doll);
        arm.transform().setLocalPosition({side * 0.7F, 1.35F, 0.0F});
        arm.transform().setLocalEulerAngles({0.0F, 0.0F, side * 130.0F});
        piece(arm, "Mesh", "capsule", {0.0F, -0.4F, 0.0F}, {0.3F, 0.4F, 0.3F}, kBossSkin);
    }
    // The flight's shadow is a disc kept straight under it (BattleStage): the sun's, cast at a
    // slant, would fall beside the boss.
    std::vector<engine::MeshRenderer*> renderers;
    doll.getComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) r->castShadows = false;
    engine::Collider::Settings shape;
    shape.shape = engine::ColliderShape::Capsule;
    shape.center = {0.0F, 1.15F, 0.0F};
    shape.radius = 0.6F;
    shape.height = 2.4F;
    doll.addComponent<engine::Collider>(shape);
    engine::Rigidbody::Settings rb;
    rb.isKinematic = true;
    rb.mass = 9.0F;
    doll.addComponent<engine::Rigidbody>(rb);
    doll.setActive(false);
    manager.ragdoll = engine::Handle<engine::GameObject>(doll);
}

engine::Prefab scorePlane() {
    return engine::Prefab("PlaneScore", [](engine::GameObject& root) {
        auto& plane = root.addComponent<PlaneScore>();
        engine::GameObject& ground = MeshParts::slab(root, "Ground", {0.0F, 0.0F, 0.0F}, {kWidth, 0.5F, 9.8F}, kRampNear);
        plane.meshRenderer = engine::Handle<engine::MeshRenderer>(ground.getComponent<engine::MeshRenderer>());
        engine::GameObject& labelObject = root.scene().createObject("Label", &root);
        labelObject.transform().setLocalPosition({0.0F, 0.8F, 0.0F});
        auto& label = labelObject.addComponent<engine::TextLabel3D>();
        label.outline = palette::kLabelOutline;
        label.size = 3.0F;
        label.color = palette::kWhite;
        plane.text = engine::Handle<engine::TextLabel3D>(label);
        // Only a body coming down onto the plane counts: a volume reaching higher is swept by the
        // tumbling boss still climbing over the near planes, which would end its flight at once.
        engine::Collider::Settings volume;
        volume.isTrigger = true;
        volume.isStatic = true;
        volume.size = {kWidth, kPlaneTriggerHeight, 10.0F};
        volume.center = {0.0F, kPlaneTriggerHeight / 2.0F - 0.25F, 0.0F};
        root.addComponent<engine::Collider>(volume);
    });
}

// The end of the row: a padded barrier in the arena's rail colour, checkered like a finish line,
// between two pillars topped with gold, under a red banner. Low in the middle, so the camera that
// follows the boss down onto the last planes sees over it; the pillars and the banner frame the
// sky. The barrier stops the boss as the old wall did.
engine::Prefab wall() {
    return engine::Prefab("VisibleWall", [](engine::GameObject& root) {
        MeshParts::slab(root, "Barrier", {0.0F, 2.2F, 0.0F}, {kWidth + 1.0F, 2.2F, 1.2F}, kRailColor);
        constexpr int kChecks = 10;
        const float check = (kWidth + 1.0F) / static_cast<float>(kChecks);
        for (int i = 0; i < kChecks; ++i) {
            for (int row = 0; row < 2; ++row) {
                const bool light = (i + row) % 2 == 0;
                const float x = -(kWidth + 1.0F) / 2.0F + check * (static_cast<float>(i) + 0.5F);
                MeshParts::part(root, "Check", "box", {x, 1.75F + 0.4F * static_cast<float>(row), -0.62F}, {check, 0.4F, 0.05F},
                                MeshParts::colour(light ? palette::kWhite : palette::kInk));
            }
        }
        MeshParts::part(root, "Cushion", "capsule", {0.0F, 2.3F, 0.0F}, {0.7F, (kWidth + 1.0F) / 2.0F, 0.7F},
                        MeshParts::colour(palette::kAccent))
            .transform()
            .setLocalEulerAngles({0.0F, 0.0F, 90.0F});
        for (float side : {-1.0F, 1.0F}) {
            const float x = side * (kWidth / 2.0F + 0.9F);
            MeshParts::part(root, "Pillar", "cylinder", {x, 4.5F, 0.0F}, {1.2F, 4.5F, 1.2F}, MeshParts::colour(kPillar));
            MeshParts::part(root, "Knob", "sphere", {x, 9.6F, 0.0F}, glm::vec3(1.6F), MeshParts::colour(palette::kGold));
        }
        MeshParts::part(root, "Banner", "box", {0.0F, 8.2F, 0.0F}, {kWidth + 1.0F, 1.6F, 0.3F},
                        MeshParts::colour(palette::kDanger));
        MeshParts::part(root, "BannerTrim", "box", {0.0F, 7.35F, 0.0F}, {kWidth + 1.0F, 0.15F, 0.35F},
                        MeshParts::colour(palette::kGold));
    });
}

engine::TextLabel3D& floatingLabel(engine::GameObject& root, const char* name, float size) {
    engine::GameObject& obj = root.scene().createObject(name, &root);
    auto& label = obj.addComponent<engine::TextLabel3D>();
    label.size = size;
    label.color = glm::vec4(0.0F);
    label.outline = palette::kLabelOutline;
    return label;
}

// What BattleStage shows: the damage numbers, the flying boss's shadow, the lit landing plate with
// its multiplier and a burst, and the winner's confetti.
void stage(engine::GameObject& root) {
    engine::Scene& scene = root.scene();
    auto& show = root.addComponent<BattleStage>();
    show.bossDamage = engine::Handle<engine::TextLabel3D>(floatingLabel(root, "BossDamage", 1.2F));
    show.playerDamage = engine::Handle<engine::TextLabel3D>(floatingLabel(root, "PlayerDamage", 1.2F));

    engine::GameObject& shadow = MeshParts::part(root, "BossShadow", "cylinder", {0.0F, 0.0F, 0.0F}, {1.0F, 0.02F, 1.0F},
                                                 MeshParts::colour(kFlightShadow));
    if (auto* r = shadow.getComponent<engine::MeshRenderer>()) r->castShadows = false;
    shadow.setActive(false);
    show.bossShadow = engine::Handle<engine::GameObject>(shadow);

    // Laid just over the landed plane: a warm glowing face with a bright rim, which covers the
    // plane's own colour but for its edges.
    engine::GameObject& plate = scene.createObject("LandingPlate", &root);
    // The rim wraps the plane's slab, its sides too, which the rules may have turned green.
    engine::GameObject& rim = MeshParts::part(plate, "Rim", "box", {0.0F, -0.22F, 0.0F}, {kWidth + 0.1F, 0.56F, 9.9F},
                                              MeshParts::colour(palette::kWhite));
    engine::GameObject& face = MeshParts::part(plate, "Face", "box", {0.0F, 0.07F, 0.0F}, {kWidth - 1.2F, 0.04F, 8.6F},
                                               MeshParts::colour(kLandingGlow));
    for (engine::GameObject* piece : {&rim, &face}) {
        if (auto* r = piece->getComponent<engine::MeshRenderer>()) r->castShadows = false;
    }
    plate.setActive(false);
    show.landingPlate = engine::Handle<engine::GameObject>(plate);
    engine::GameObject& cover = scene.createObject("TouchedCover", &root);
    MeshParts::part(cover, "Skin", "box", {0.0F, -0.23F, 0.0F}, {kWidth + 0.06F, 0.52F, 9.86F}, MeshParts::colour(kRampFar));
    cover.setActive(false);
    show.touchedCover = engine::Handle<engine::GameObject>(cover);

    engine::TextLabel3D& multiplier = floatingLabel(root, "LandingMultiplier", 3.2F);
    multiplier.color = palette::kGold;
    multiplier.gameObject().setActive(false);
    show.landingLabel = engine::Handle<engine::TextLabel3D>(multiplier);

    show.landingBurst = engine::Handle<engine::ParticleEffect>(EndScreens::landingBurst(root));

    engine::GameObject& cheer = scene.createObject("VictoryConfetti", &root);
    auto& confetti = cheer.addComponent<engine::ParticleEffect>();
    confetti.settings.look = "confetti";
    confetti.settings.count = 160;
    confetti.settings.duration = 3.0F;
    cheer.setActive(false);
    show.victoryConfetti = engine::Handle<engine::ParticleEffect>(confetti);
}

engine::GameObject& dolly(engine::GameObject& root, BatlleEndGame& battle) {
    engine::Scene& scene = root.scene();
    engine::GameObject& focus = scene.createObject("CameraFocus", &root);
    engine::GameObject& cam = scene.createObject("DollyCamera", &root);
    auto& rail = cam.addComponent<engine::RailCamera>();
    rail.setLookAt(&focus);
    auto& layout = cam.addComponent<DollyRail>();
    // Position 0 looks past the player's shoulder at the boss, aimed below the fighters so they
    // stand in the upper middle of the screen, under the health bars and above the power gauge;
    // 1 watches the boss's swing from the side, where neither fighter hides the other: just past the
    // side rail and low, so the arena's floor (not the rail) fills the bottom of the view, and far
    // enough that the fighters' spot stays above the slap button's place.
    layout.localRail = {{6.2F, 4.6F, 1.0F}, {7.2F, 3.4F, 4.5F}};
    layout.pivot = kPlayerMark;
    layout.focus = engine::Handle<engine::GameObject>(focus);
    layout.localFocus = {0.0F, 0.2F, 5.0F};
    layout.localFocusEnd = {0.0F, 1.4F, 4.6F};
    battle.dollyCamera = engine::Handle<engine::RailCamera>(rail);
    return cam;
}

void build(engine::GameObject& root) {
    engine::Scene& scene = root.scene();
    auto& battle = root.addComponent<BatlleEndGame>();
    battle.planeScore = scorePlane();
    battle.visibleWall = wall();
    battle.color1 = kRampNear;
    battle.color2 = kRampFar;

    const float floorLength = kApproach + kFloorEnd;
    MeshParts::slab(root, "Floor", {0.0F, 0.0F, kFloorEnd - floorLength / 2.0F}, {kWidth, 0.5F, floorLength}, kFloorColor);
    for (float side : {-1.0F, 1.0F}) {
        MeshParts::slab(root, side < 0 ? "RailLeft" : "RailRight",
                        {side * (kWidth / 2.0F + 0.25F), 0.6F, kFloorEnd - floorLength / 2.0F}, {0.5F, 1.2F, floorLength},
                        kRailColor);
    }
    engine::GameObject& detector = scene.createObject("DetectorBatlle", &root);
    detector.transform().setLocalPosition({0.0F, 1.5F, -2.0F});
    engine::Collider::Settings gate;
    gate.isTrigger = true;
    gate.isStatic = true;
    gate.size = {kWidth, 3.0F, 1.0F};
    detector.addComponent<engine::Collider>(gate);
    detector.addComponent<DetectorBatlle>();

    engine::GameObject& playerPos = scene.createObject("PlayerPos", &root);
    playerPos.transform().setLocalPosition(kPlayerMark);
    battle.playerPos = engine::Handle<engine::GameObject>(playerPos);
    // Under the player's mark, so the boss's distance is measured from where the player stands.
    engine::GameObject& enemyPos = scene.createObject("EnemyPos", &playerPos);
    enemyPos.transform().setLocalPosition({0.0F, 0.0F, 1.0F});
    battle.enemyPos = engine::Handle<engine::GameObject>(enemyPos);
    engine::GameObject& spot = MeshParts::part(enemyPos, "Spot", "cylinder", {0.0F, 0.02F, 0.0F}, {3.0F, 0.04F, 3.0F},
                                               MeshParts::colour(kBossSpot));
    battle.mesh = engine::Handle<engine::GameObject>(spot);

    engine::GameObject& boss = scene.createObject("Boss", &root);
    boss.transform().setLocalPosition({0.0F, 0.0F, 12.0F});
    boss.transform().setLocalEulerAngles({0.0F, 180.0F, 0.0F});
    auto& manager = boss.addComponent<EnemyManager>();
    bossModel(boss, manager);
    bossRagdoll(boss, manager);
    battle.enemy = engine::Handle<EnemyManager>(manager);

    engine::GameObject& knockout = scene.createObject("Fx", &root);
    knockout.transform().setLocalPosition({0.0F, 2.0F, 6.0F});
    auto& burst = knockout.addComponent<engine::ParticleEffect>();
    burst.settings.look = "confetti";
    burst.settings.count = 80;
    burst.settings.duration = 1.5F;
    knockout.setActive(false);
    battle.fx = engine::Handle<engine::GameObject>(knockout);

    stage(root);

    // The camera first, so it has moved before the gauge pinned to its view follows it.
    engine::GameObject& camera = dolly(root, battle);
    battle.powerBar = engine::Handle<PowerBar>(EndScreens::powerBar(root, &camera));
}

}  // namespace

engine::Prefab ArenaPrefab::make() { return engine::Prefab("Arena", build); }
