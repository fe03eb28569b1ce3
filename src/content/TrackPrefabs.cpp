#include "content/TrackPrefabs.h"

#include "content/Palette.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "level/ItemMap.h"
#include "level/LevelController.h"

#include <string>

namespace {

constexpr float kTrackWidth = 12.0F;
constexpr glm::vec4 kPathColor{0.93F, 0.90F, 1.0F, 1.0F};
constexpr glm::vec4 kRailColor{0.78F, 0.72F, 0.98F, 1.0F};

// A box whose top-centre sits at `top`, so floors line up at y = 0 whatever their thickness.
engine::GameObject& slab(engine::GameObject& parent, const std::string& name, glm::vec3 top, glm::vec3 size,
                         glm::vec4 color) {
    engine::GameObject& obj = parent.scene().createObject(name, &parent);
    obj.transform().setLocalPosition(top - glm::vec3(0.0F, size.y / 2.0F, 0.0F));
    obj.transform().setLocalScale(size);
    auto& look = obj.addComponent<engine::MeshRenderer>();
    look.mesh = "box";
    look.material->color = color;
    return obj;
}

// Floor and low side rails running `length` units along +z from the origin.
void road(engine::GameObject& root, float length) {
    slab(root, "Floor", {0.0F, 0.0F, length / 2.0F}, {kTrackWidth, 0.5F, length}, kPathColor);
    for (float side : {-1.0F, 1.0F}) {
        slab(root, side < 0 ? "RailLeft" : "RailRight", {side * (kTrackWidth / 2.0F + 0.25F), 0.6F, length / 2.0F},
             {0.5F, 0.6F, length}, kRailColor);
    }
}

engine::Prefab plainModule(const std::string& name, int length) {
    return engine::Prefab(name, [length](engine::GameObject& root) {
        road(root, static_cast<float>(length));
        auto& map = root.addComponent<ItemMap>();
        map.length = length;
        engine::GameObject& anchor = root.scene().createObject("AnchorItem", &root);
        anchor.transform().setLocalPosition({0.0F, 1.0F, static_cast<float>(length) * 0.6F});
        map.anchorItem = engine::Handle<engine::GameObject>(anchor);
    });
}

engine::Prefab platform(const std::string& name, glm::vec3 size, glm::vec4 color) {
    return engine::Prefab(name, [size, color](engine::GameObject& root) {
        slab(root, "Floor", {0.0F, 0.0F, size.z / 2.0F}, size, color);
    });
}

engine::Prefab pickup(const std::string& name, const std::string& mesh, glm::vec4 color) {
    return engine::Prefab(name, [mesh, color](engine::GameObject& root) {
        auto& look = root.addComponent<engine::MeshRenderer>();
        look.mesh = mesh;
        look.material->color = color;
    });
}

}  // namespace

void TrackPrefabs::assign(LevelController& level) {
    level.pathTemplate = engine::Prefab("PathTile", [](engine::GameObject& root) {
        // Tiles are placed by their centre line's start; this one covers z - 5 .. z + 5.
        engine::GameObject& tile = root.scene().createObject("Tile", &root);
        tile.transform().setLocalPosition({0.0F, 0.0F, -5.0F});
        road(tile, 10.0F);
    });
    level.startMap = {plainModule("Start Road", 100)};
    level.modules = {plainModule("Road", 160)};
    level.bonusMap = {plainModule("Bonus Road", 80)};
    level.endgameBattle = platform("Arena", {24.0F, 0.5F, 60.0F}, palette::kCard);
    level.finalBonus = platform("Bonus Platform", {16.0F, 0.5F, 40.0F}, palette::kGold);
    level.keyItemTemplate = pickup("Key", "torus", palette::kGold);
    level.giftItemTemplate = pickup("Gift", "box", palette::kKey);
}
