/*
 * Assembles the player as a tree of objects under the root it is given, then ties the pieces
 * together with handles. PlayerManager is the hub: it is added early, and the mover, materials,
 * renderers, animation handle, head items and rag-doll are stored in it as they are made. The halo
 * and trail come from a second call that takes the finished PlayerManager, so the player has to be
 * built first. The trail's quads are all made up front and left switched off for SuperPowerTrail
 * to use.
 */
#include "content/PlayerBuilder.h"

#include "content/CharacterClips.h"
#include "content/CharacterRig.h"
#include "content/MeshParts.h"
#include "content/Palette.h"
#include "content/ProjectLayers.h"
#include "content/SkinPieces.h"
#include "content/SuperPowerTrail.h"
#include "core/RainbowShaderGraph.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "player/HeadEquip.h"
#include "player/MenuShowcase.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "player/PlayerMovement.h"

#include <memory>
#include <string>

PlayerManager& PlayerBuilder::build(engine::GameObject& root) {
    engine::Scene& scene = root.scene();
    root.setTag("Player");
    root.setLayer(project::kPlayerLayer);
    auto& manager = root.addComponent<PlayerManager>();
    // The centre height 0.9 is half of 1.8, which puts the foot of the capsule at the root's
    // origin. Change the two together, or the figure floats or sinks.
    manager.capsule = engine::Handle<engine::CharacterMover>(
        root.addComponent<engine::CharacterMover>(0.5F, 1.8F, glm::vec3(0.0F, 0.9F, 0.0F)));
    root.addComponent<PlayerMovement>();
    // The trunk and all four limbs are built with this one material. The super material is only
    // prepared here, and the head takes neither because it has its own skin colour.
    manager.normal = MeshParts::colour(palette::kPlayerBody);
    manager.super = MeshParts::colour({1.0F, 1.0F, 1.0F, 1.0F});
    manager.super->shader = "rainbow";
    // The mask is looked up by layer name, so project::defineLayers has to have run before this.
    manager.layerCheck = engine::Layers::mask({"ItemGround"});

    // The animated body: a chunky trunk, a big head, short limbs.
    engine::GameObject& body = scene.createObject("Body", &root);
    auto& animator = body.addComponent<engine::Animator>();
    animator.setController(CharacterClips::player());
    engine::GameObject& trunk = MeshParts::part(body, "Trunk", "capsule", {0.0F, 0.75F, 0.0F}, {0.9F, 0.55F, 0.7F},
                                                manager.normal);
    // This handle covers the trunk only; the limb renderers are collected in limbMeshes. A change
    // of look for the whole figure has to go through both.
    manager.skinnedMesh = engine::Handle<engine::MeshRenderer>(trunk.getComponent<engine::MeshRenderer>());
    auto& rainbow = trunk.addComponent<RainbowShaderGraph>();
    rainbow.speed = 0.02F;
    // The rainbow starts switched off, and the manager keeps the handle through which it can be
    // switched on later.
    rainbow.setEnabled(false);
    manager.rainbow = engine::Handle<RainbowShaderGraph>(rainbow);
    engine::GameObject& head = MeshParts::part(body, "Head", "sphere", {0.0F, 1.55F, 0.0F}, glm::vec3(0.8F),
                                               MeshParts::colour({1.0F, 0.85F, 0.7F, 1}));
    MeshParts::face(head, false);
    auto& rig = body.addComponent<CharacterRig>();
    rig.animator = engine::Handle<engine::Animator>(animator);
    rig.trunk = engine::Handle<engine::GameObject>(trunk);
    rig.head = engine::Handle<engine::GameObject>(head);
    // Limbs hang from a pivot at the shoulder or hip, so turning the pivot swings the limb.
    const auto limb = [&](const char* name, glm::vec3 joint, glm::vec3 size) -> engine::GameObject& {
        engine::GameObject& pivot = scene.createObject(name, &body);
        pivot.transform().setLocalPosition(joint);
        // The mesh centre sits size.y below its joint. For a leg that is 0.25 below a hip at 0.5,
        // so the centre is at height 0.25 and the joint stays at the upper end of the limb.
        engine::GameObject& mesh = MeshParts::part(pivot, "Mesh", "capsule", {0.0F, -size.y, 0.0F}, size, manager.normal);
        manager.limbMeshes.emplace_back(mesh.getComponent<engine::MeshRenderer>());
        return pivot;
    };
    // The rig receives the pivots, not the meshes, since turning a mesh would spin it about its
    // own middle. The four calls also fix the order of limbMeshes: left arm, right arm, left leg,
    // right leg.
    rig.armLeft = engine::Handle<engine::GameObject>(limb("ArmL", {-0.55F, 1.15F, 0.0F}, {0.22F, 0.32F, 0.22F}));
    rig.armRight = engine::Handle<engine::GameObject>(limb("ArmR", {0.55F, 1.15F, 0.0F}, {0.22F, 0.32F, 0.22F}));
    rig.legLeft = engine::Handle<engine::GameObject>(limb("LegL", {-0.22F, 0.5F, 0.0F}, {0.25F, 0.25F, 0.25F}));
    rig.legRight = engine::Handle<engine::GameObject>(limb("LegR", {0.22F, 0.5F, 0.0F}, {0.25F, 0.25F, 0.25F}));
    // An empty marker at head height, 0.9 out along z, that gives the slap effect its place. As a
    // child of the body it moves along with it.
    engine::GameObject& slapPoint = scene.createObject("SlapPoint", &body);
    slapPoint.transform().setLocalPosition({0.0F, 1.3F, 0.9F});
    auto& handle = body.addComponent<PlayerAnimationHandle>();
    handle.animator = engine::Handle<engine::Animator>(animator);
    handle.posFxSlap = engine::Handle<engine::GameObject>(slapPoint);
    manager.playerAnimation = engine::Handle<PlayerAnimationHandle>(handle);
    body.addComponent<MenuShowcase>();
    engine::GameObject& holder = scene.createObject("HeadEquip", &head);
    holder.transform().setLocalPosition({0.0F, 0.45F, 0.0F});
    // Skins are numbered from 1 up to and including kCount, so there is no piece for 0. The holder
    // is a child of the head and follows its movement.
    for (int skin = 1; skin <= SkinPieces::kCount; ++skin) SkinPieces::head(holder, skin);
    manager.headEquip.emplace_back(holder.addComponent<HeadEquip>());

    // The rag-doll: the same figure in loose simulated pieces, hidden while the player lives.
    engine::GameObject& doll = scene.createObject("Ragdoll", &root);
    auto& dollAnimator = doll.addComponent<engine::Animator>();
    dollAnimator.setController(CharacterClips::player());
    manager.ragdollAnimator = engine::Handle<engine::Animator>(dollAnimator);
    // The doll is made of just two such pieces, trunk and head. They take their colours directly
    // from the arguments, so a change to manager.normal does not reach them.
    const auto loosePiece = [&](const char* name, const char* mesh, glm::vec3 at, glm::vec3 size,
                                glm::vec4 c) -> engine::GameObject& {
        engine::GameObject& p = MeshParts::part(doll, name, mesh, at, size, MeshParts::colour(c));
        engine::Collider::Settings shape;
        shape.shape = engine::ColliderShape::Box;
        p.addComponent<engine::Collider>(shape);
        engine::Rigidbody::Settings rb;
        // A kinematic body ignores gravity and collisions, which keeps the pieces in their
        // standing pose until something clears the flag.
        rb.isKinematic = true;
        rb.mass = 2.0F;
        p.addComponent<engine::Rigidbody>(rb);
        return p;
    };
    loosePiece("Trunk", "capsule", {0.0F, 0.75F, 0.0F}, {0.9F, 0.55F, 0.7F}, palette::kPlayerBody);
    engine::GameObject& dollHead = loosePiece("Head", "sphere", {0.0F, 1.55F, 0.0F}, glm::vec3(0.8F), {1.0F, 0.85F, 0.7F, 1});
    MeshParts::face(dollHead, false);
    engine::GameObject& dollHolder = scene.createObject("HeadEquip", &dollHead);
    dollHolder.transform().setLocalPosition({0.0F, 0.45F, 0.0F});
    // The doll's holder gets the same set of skins at the same offset as the living head, so
    // either figure can wear any of them.
    for (int skin = 1; skin <= SkinPieces::kCount; ++skin) SkinPieces::head(dollHolder, skin);
    auto& dollEquip = dollHolder.addComponent<HeadEquip>();
    dollEquip.isRagdoll = true;
    // The body's HeadEquip went into the list first and the doll's comes second; isRagdoll tells
    // them apart without relying on that order.
    manager.headEquip.emplace_back(dollEquip);
    manager.ragdoll = engine::Handle<engine::GameObject>(doll);
    return manager;
}

engine::GameObject& PlayerBuilder::buildSuperTrail(PlayerManager& player) {
    engine::Scene& scene = player.scene();
    // The halo is a child of the player and moves with it, while the trail root below has no
    // parent. Switching the trail root off therefore leaves the halo as it is.
    engine::GameObject& glow = scene.createObject("SuperHalo", &player.gameObject());
    glow.transform().setLocalPosition({0.0F, 1.0F, 0.0F});
    glow.transform().setLocalScale(glm::vec3(2.2F));
    auto& halo = glow.addComponent<engine::ParticleEffect>();
    halo.settings = {.look = "glow", .color = {1.0F, 1.0F, 1.0F, 1.0F}, .count = 8, .duration = 0.8F, .loop = true};

    engine::GameObject& root = scene.createObject("SuperTrail");
    root.setActive(false);
    auto& trail = root.addComponent<SuperPowerTrail>();
    trail.player = engine::Handle<PlayerManager>(player);
    trail.halo = engine::Handle<engine::ParticleEffect>(halo);
    // Enough for the longest ribbon: at most one quad is laid a tick, and each lasts its lifetime.
    constexpr int kQuads = 24;
    for (int i = 0; i < kQuads; ++i) {
        // The material is requested inside the loop so that each quad can fade on its own. It
        // starts at alpha 0.
        auto material = MeshParts::colour({1.0F, 1.0F, 1.0F, 0.0F});
        material->shader = "unlit";
        // A flat face with no edges of its own: a box's end faces drew a bright line across every join.
        engine::GameObject& quad = MeshParts::part(root, "Quad" + std::to_string(i), "plane", {0.0F, 0.0F, 0.0F}, glm::vec3(1.0F),
                                                   material);
        quad.getComponent<engine::MeshRenderer>()->castShadows = false;
        // Quads wait switched off, and the trail holds their renderers in index order. Switching
        // the root on does not show them; each has to be switched on itself.
        quad.setActive(false);
        trail.quads.emplace_back(quad.getComponent<engine::MeshRenderer>());
    }
    return root;
}
