#include "content/TrackPrefabs.h"

#include "content/ArenaPrefab.h"
#include "content/BonusPlatformPrefab.h"
#include "content/MeshParts.h"
#include "content/ObstacleBuilders.h"
#include "content/Palette.h"
#include "content/ProjectLayers.h"
#include "core/Rotate.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "level/ItemMap.h"
#include "level/LevelController.h"
#include "track/FoodItem.h"
#include "track/PickUpItem.h"
#include "track/ThemesController.h"

#include <string>

namespace {


constexpr float kTrackWidth = 12.0F;
// Pastel, but a shade deeper than white: the runner, food and keys stand out of it.
constexpr glm::vec4 kPathColor{0.86F, 0.83F, 0.98F, 1.0F};
constexpr glm::vec4 kRailColor{0.78F, 0.72F, 0.98F, 1.0F};


// Floor and low side rails running `length` units along +z from the origin.
void road(engine::GameObject& root, float length) {
    MeshParts::slab(root, "Floor", {0.0F, 0.0F, length / 2.0F}, {kTrackWidth, 0.5F, length}, kPathColor);
    for (float side : {-1.0F, 1.0F}) {
        MeshParts::slab(root, side < 0 ? "RailLeft" : "RailRight", {side * (kTrackWidth / 2.0F + 0.25F), 0.6F, length / 2.0F},
                        {0.5F, 1.2F, length}, kRailColor);
    }
}

engine::Collider::Settings triggerSphere(float radius, glm::vec3 center = glm::vec3(0.0F)) {
    engine::Collider::Settings s;
    s.shape = engine::ColliderShape::Sphere;
    s.radius = radius;
    s.center = center;
    s.isTrigger = true;
    return s;
}

engine::ParticleEffect& effect(engine::GameObject& parent, const std::string& lookName, glm::vec4 color) {
    engine::GameObject& obj = parent.scene().createObject("Fx", &parent);
    auto& fx = obj.addComponent<engine::ParticleEffect>();
    fx.settings.look = lookName;
    fx.settings.color = color;
    return fx;
}

// `at` holds x and z, so its y becomes the depth along the track. The index picks the shape by
// twos and the colour by threes, so the looks repeat every six items: item 4 is a sphere in colour
// 1.
void food(engine::GameObject& parent, glm::vec2 at, std::size_t index) {
    engine::GameObject& item = parent.scene().createObject("Food", &parent);
    item.setLayer(project::kItemGroundLayer);
    item.transform().setLocalPosition({at.x, 0.6F, at.y});
    auto& eat = item.addComponent<FoodItem>();
    engine::GameObject& shown = parent.scene().createObject("Display", &item);
    shown.transform().setLocalScale(glm::vec3(0.7F));
    MeshParts::look(shown, index % 2 == 0 ? "sphere" : "capsule", palette::kFood[index % 3]);
    shown.addComponent<Rotate>().speed = 90.0F;
    eat.display = engine::Handle<engine::GameObject>(shown);
    // The effect and the trigger hang on the item, not on the spinning display, so the display's
    // 0.7 scale does not shrink them and the effect does not depend on the display being active.
    eat.grapFx = effect(item, "pop", palette::kFood[index % 3]);
    item.addComponent<engine::Collider>(triggerSphere(0.6F));
}

// The pickups' shapes, in units of the pickup's size, each built around the spinning holder's
// centre: a coin a gold disc on edge, a key a ring, a shaft and a bit, a gift a box with its lid and
// ribbons. Each reads by its outline, whatever the colours around it.
void coinShape(engine::GameObject& holder) {
    // The quarter turn about x lays the cylinder's own y axis along z, so the 0.09 becomes the
    // coin's thickness from front to back.
    MeshParts::part(holder, "Disc", "cylinder", glm::vec3(0.0F), {1.0F, 0.09F, 1.0F}, MeshParts::colour(palette::kGold))
        .transform()
        .setLocalEulerAngles({90.0F, 0.0F, 0.0F});
}

void keyShape(engine::GameObject& holder) {
    const auto metal = MeshParts::colour(palette::kKey);
    MeshParts::part(holder, "Ring", "torus", {0.0F, 0.38F, 0.0F}, {0.68F, 1.2F, 0.68F}, metal)
        .transform()
        .setLocalEulerAngles({90.0F, 0.0F, 0.0F});
    MeshParts::part(holder, "Shaft", "box", {0.0F, -0.22F, 0.0F}, {0.18F, 0.78F, 0.18F}, metal);
    // Centred at 0.15 and 0.30 wide, the bit runs from the shaft's axis to 0.30 on the +x side
    // only. The tooth above it does the same but stops at 0.24.
    MeshParts::part(holder, "Bit", "box", {0.15F, -0.52F, 0.0F}, {0.30F, 0.14F, 0.18F}, metal);
    MeshParts::part(holder, "Tooth", "box", {0.12F, -0.32F, 0.0F}, {0.24F, 0.11F, 0.18F}, metal);
}

void giftShape(engine::GameObject& holder) {
    MeshParts::part(holder, "Box", "box", {0.0F, -0.10F, 0.0F}, {0.80F, 0.62F, 0.80F}, MeshParts::colour(palette::kDanger));
    MeshParts::part(holder, "Lid", "box", {0.0F, 0.26F, 0.0F}, {0.90F, 0.16F, 0.90F},
                    MeshParts::colour({0.80F, 0.16F, 0.24F, 1.0F}));
    const auto ribbon = MeshParts::colour(palette::kGold);
    // The ribbons cross inside the box and are slightly larger than it, so only their outer faces
    // show: 0.94 across against the lid's 0.90 leaves 0.02 on either side. Equal sizes would put
    // two colours in the same plane and make them flicker.
    MeshParts::part(holder, "RibbonX", "box", {0.0F, 0.0F, 0.0F}, {0.94F, 0.86F, 0.16F}, ribbon);
    MeshParts::part(holder, "RibbonZ", "box", {0.0F, 0.0F, 0.0F}, {0.16F, 0.86F, 0.94F}, ribbon);
    for (float x : {-0.14F, 0.14F}) MeshParts::part(holder, "Bow", "sphere", {x, 0.42F, 0.0F}, {0.26F, 0.18F, 0.18F}, ribbon);
}

using Shape = void (*)(engine::GameObject&);

engine::Prefab pickup(const std::string& name, ItemType type, Shape shape, glm::vec4 color, float size) {
    // Captures copies, because the builder is kept in the prefab and can run after the arguments
    // of this call are gone.
    return engine::Prefab(name, [=](engine::GameObject& root) {
        root.setLayer(project::kPickupLayer);
        auto& item = root.addComponent<PickUpItem>();
        item.itemType = type;
        engine::GameObject& shown = root.scene().createObject("Mesh", &root);
        shown.transform().setLocalPosition({0.0F, 0.8F, 0.0F});
        shown.transform().setLocalScale(glm::vec3(size));
        shape(shown);
        shown.addComponent<Rotate>().speed = 120.0F;
        item.mesh = engine::Handle<engine::GameObject>(shown);
        engine::GameObject& glow = root.scene().createObject("Glow", &root);
        glow.transform().setLocalPosition({0.0F, 0.8F, 0.0F});
        // The glow follows the pickup's size, 1.44 for a coin of 0.8, while the trigger below
        // keeps a radius of 0.9 for every pickup. It is a sibling of the mesh, so it neither spins
        // nor takes on the mesh's scale.
        glow.transform().setLocalScale(glm::vec3(size * 1.8F));
        MeshParts::look(glow, "sphere", {color.r, color.g, color.b, 0.25F});
        item.glowFx = engine::Handle<engine::GameObject>(glow);
        item.grapFX = effect(root, "sparkle", color);
        root.addComponent<engine::Collider>(triggerSphere(0.9F, {0.0F, 0.8F, 0.0F}));
    });
}

// The level's shared obstacle material. The game root with its themes is built before the level,
// so only a scene without one (a bare test scene) gets a material of its own.
std::shared_ptr<engine::Material> obstacleMaterial(const engine::Scene& scene) {
    if (const auto* themes = scene.findObjectOfType<ThemesController>(true)) return themes->baseMaterialObstacle;
    auto own = std::make_shared<engine::Material>();
    // A temporary controller is read just for the first of its default obstacle colours, so that
    // default list must not be empty.
    own->color = ThemesController().colorObstacles.front();
    return own;
}

engine::Prefab module(const ModuleData& data) {
    return engine::Prefab(data.file, [data](engine::GameObject& root) {
        const auto length = static_cast<float>(data.length);
        road(root, length);
        auto& map = root.addComponent<ItemMap>();
        map.length = data.length;
        if (data.anchor) {
            engine::GameObject& anchor = root.scene().createObject("AnchorItem", &root);
            anchor.transform().setLocalPosition(*data.anchor);
            map.anchorItem = engine::Handle<engine::GameObject>(anchor);
        }
        for (std::size_t i = 0; i < data.food.size(); ++i) food(root, data.food[i], i);
        static const engine::Prefab coin = pickup("Coin", ItemType::COIN, coinShape, palette::kGold, 0.8F);
        for (glm::vec2 at : data.coins)
            coin.instantiate(root.scene(), &root.transform(), root.transform().transformPoint({at.x, 0.0F, at.y}));
        const auto material = obstacleMaterial(root.scene());
        for (const ModuleData::Obstacle& o : data.obstacles) ObstacleBuilders::build(root, o, material);
        // Walls leave their gap on alternate sides, so a module with several weaves the runner.
        for (std::size_t i = 0; i < data.walls.size(); ++i) ObstacleBuilders::wall(root, data.walls[i], i % 2 == 0);
    });
}


}  // namespace

void TrackPrefabs::assign(LevelController& level, const ModuleLoader::Result& modules) {
    // Tiles start at their origin like modules: three of them at -10, 0 and 10 lead onto the first
    // module at 20 without a gap.
    level.pathTemplate = engine::Prefab("PathTile", [](engine::GameObject& root) { road(root, 10.0F); });
    // Keeps the loader's order, and an empty list of modules gives an empty list of prefabs.
    const auto prefabs = [](const std::vector<ModuleData>& modulesData) {
        std::vector<engine::Prefab> out;
        for (const ModuleData& s : modulesData) out.push_back(module(s));
        return out;
    };
    level.startMap = prefabs(modules.start);
    level.modules = prefabs(modules.regular);
    level.bonusMap = prefabs(modules.bonus);
    level.endgameBattle = ArenaPrefab::make();
    level.finalBonus = BonusPlatformPrefab::make();
    level.keyItemTemplate = pickup("Key", ItemType::KEY, keyShape, palette::kKey, 1.2F);
    level.giftItemTemplate = pickup("Gift", ItemType::GIFT, giftShape, palette::kDanger, 1.1F);
}
