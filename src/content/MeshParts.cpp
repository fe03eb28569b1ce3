/*
 * Turns named meshes into coloured scene objects: colour makes a material, part hangs a mesh with
 * a given material under a parent, and slab combines both and adds a static collider. look instead
 * dresses an object that already exists.
 */
#include "content/MeshParts.h"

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
    // Recolours the material the new renderer already holds, so it relies on that pointer being
    // set.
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
    // The material is shared, not copied: parts given the same pointer change colour together.
    r.material = std::move(material);
    return obj;
}

engine::GameObject& MeshParts::slab(engine::GameObject& parent, const std::string& name, glm::vec3 top, glm::vec3 size,
                                    glm::vec4 color) {
    // Moves from top to centre: a top at y = 0 and a height of 0.5 put the centre at -0.25.
    engine::GameObject& obj = part(parent, name, "box", top - glm::vec3(0.0F, size.y / 2.0F, 0.0F), size, colour(color));
    engine::Collider::Settings solid;
    solid.isStatic = true;
    obj.addComponent<engine::Collider>(solid);
    return obj;
}
