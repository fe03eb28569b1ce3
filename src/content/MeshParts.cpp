/*
 * Makes scene objects from named meshes and single-colour materials. The base step creates a child
 * with its own renderer; slabs add a static collider to it, and faces stack several of them.
 * Positions and sizes are local, so a part scales with its parent.
 */
#include "content/MeshParts.h"

#include "content/Palette.h"
#include "engine/physics/Collider.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"

std::shared_ptr<engine::Material> MeshParts::colour(glm::vec4 c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

engine::MeshRenderer& MeshParts::look(engine::GameObject& obj, const std::string& mesh, glm::vec4 color) {
    auto& r = obj.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    // Recolours the material the new renderer already holds instead of assigning another one.
    r.material->color = color;
    return r;
}

engine::GameObject& MeshParts::part(engine::GameObject& parent, const std::string& name, const std::string& mesh, glm::vec3 at,
                                    glm::vec3 size, std::shared_ptr<engine::Material> material) {
    engine::GameObject& obj = parent.scene().createObject(name, &parent);
    obj.transform().setLocalPosition(at);
    obj.transform().setLocalScale(size);
    auto& r = obj.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    // The material is shared, not copied: recolouring it later changes every part that was given
    // the same pointer.
    r.material = std::move(material);
    return obj;
}

engine::GameObject& MeshParts::slab(engine::GameObject& parent, const std::string& name, glm::vec3 top, glm::vec3 size,
                                    glm::vec4 color) {
    // The given point is the middle of the upper face, so the centre goes half a height lower: top
    // 0 with height 0.5 puts it at -0.25.
    engine::GameObject& obj = part(parent, name, "box", top - glm::vec3(0.0F, size.y / 2.0F, 0.0F), size, colour(color));
    engine::Collider::Settings solid;
    solid.isStatic = true;
    obj.addComponent<engine::Collider>(solid);
    return obj;
}

void MeshParts::face(engine::GameObject& head, bool fierce) {
    const auto ink = colour(palette::kInk);
    const auto white = colour(palette::kWhite);
    for (const float side : {-1.0F, 1.0F}) {
        // A white eye with a big dark pupil reads from across the arena; the glint makes it alive.
        engine::GameObject& eye = part(head, side < 0 ? "EyeL" : "EyeR", "sphere", {0.19F * side, 0.06F, 0.42F},
                                       {0.22F, 0.26F, 0.12F}, white);
        // Sized relative to the eye: 0.62 of 0.22 is about 0.14 of the head.
        engine::GameObject& pupil = part(eye, "Pupil", "sphere", {0.0F, -0.05F, 0.4F}, {0.62F, 0.62F, 0.5F}, ink);
        part(pupil, "Glint", "sphere", {0.2F, 0.25F, 0.45F}, glm::vec3(0.35F), white);
        if (fierce) {
            engine::GameObject& brow = part(head, side < 0 ? "BrowL" : "BrowR", "box", {0.19F * side, 0.24F, 0.42F},
                                            {0.28F, 0.07F, 0.1F}, ink);
            // The sign mirrors the tilt, so both inner ends drop.
            brow.transform().setLocalEulerAngles({0.0F, 0.0F, side * 24.0F});
        }
    }
    // The mouth: a smile for the runner, a wide dark scowl for the boss.
    engine::GameObject& mouth = part(head, "Mouth", "capsule", {0.0F, -0.2F, 0.43F},
                                     fierce ? glm::vec3{0.14F, 0.05F, 0.06F} : glm::vec3{0.1F, 0.035F, 0.05F}, ink);
    // The quarter turn swaps the axes: size y now runs across the face and size x up it.
    mouth.transform().setLocalEulerAngles({0.0F, 0.0F, 90.0F});
}
