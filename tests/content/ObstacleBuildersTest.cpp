/*
 * Holds the obstacle modules to their rules at three levels: the JSON as shipped or written by
 * hand here, the prefabs the level builds from it, and a wall's contact with a moving runner. The
 * first tests go through ModuleLoader and compare counts, spacing and error texts. ModulePrefabs
 * boots the game and matches each loaded module with its prefab, entry by entry. WallContact needs
 * no game: it sets up layers and physics pairs, builds one wall and pushes a character mover at it
 * tick by tick.
 */
#include "content/ModuleLoader.h"
#include "content/ObstacleBuilders.h"
#include "content/ProjectLayers.h"
#include "engine/Runtime.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "level/LevelController.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "track/Obstacle.h"
#include "track/ThemesController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

namespace {

// A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then goes on with whatever the loader filled in.
ModuleLoader::Result shipped() {
    ModuleLoader::Result modules;
    std::string error;
    EXPECT_TRUE(ModuleLoader::loadAll(ModuleLoader::assetsFolder() / "modules", modules, error)) << error;
    return modules;
}

// The set folds repeats, so its size counts different kinds: two saws and an axe give 2. Walls are
// kept apart from the obstacles and do not count.
std::set<std::string> kindsOf(const ModuleData& m) {
    std::set<std::string> out;
    for (const auto& o : m.obstacles) out.insert(o.type);
    return out;
}

TEST(ShippedObstacles, StartModulesIntroduceOneKindAndRegularOnesMixAFewFairlySpaced) {
    const ModuleLoader::Result modules = shipped();
    std::set<std::string> seen;
    for (const ModuleData& m : modules.start) {
        EXPECT_EQ(kindsOf(m).size(), 1U) << m.file;
        seen.merge(kindsOf(m));
    }
    for (const ModuleData& m : modules.regular) {
        const auto kinds = kindsOf(m);
        EXPECT_GE(kinds.size(), 2U) << m.file;
        EXPECT_LE(kinds.size(), 4U) << m.file;
        seen.insert(kinds.begin(), kinds.end());
        // Something at least every 25 units along the track leaves time to pick the open side.
        std::vector<float> zs(m.walls.begin(), m.walls.end());
        // Walls are bare z values and obstacles carry a full position, so both go into one list,
        // sorted to make neighbours comparable. With entries at 10, 40 and 60 the second gap is 20
        // and the check fails at z 60.
        for (const auto& o : m.obstacles) zs.push_back(o.at.z);
        std::sort(zs.begin(), zs.end());
        for (std::size_t i = 1; i < zs.size(); ++i) EXPECT_GE(zs[i] - zs[i - 1], 25.0F) << m.file << " at z " << zs[i];
    }
    for (const ModuleData& m : modules.bonus) EXPECT_TRUE(m.obstacles.empty() && m.walls.empty()) << m.file;
    // Equality works both ways: a kind that no start or regular module uses fails, and so does one
    // the builders do not list. The two iterators come from separate calls, so names() has to hand
    // out the same container each time.
    EXPECT_EQ(seen, std::set<std::string>(ObstacleBuilders::names().begin(), ObstacleBuilders::names().end()));
}

TEST(ShippedObstacles, UnknownKindsAndSettingsNameTheFileAndTheField) {
    struct Case {
        const char* obstacles;
        const char* message;
    };
    // Indices in the messages count from zero, so the bad second obstacle of the first case is
    // reported as obstacles[1].
    const Case cases[] = {
        {R"([{"type": "saw", "at": [0, 0, 10]}, {"type": "sawz", "at": [0, 0, 40]}])",
         "m.json: field 'obstacles[1].type': unknown obstacle 'sawz'"},
        {R"([{"type": "axe", "at": [0, 0, 10], "movingTime": 2}])",
         "m.json: field 'obstacles[0].movingTime': is not a setting of a 'axe'"},
        {R"([{"type": "hammer", "at": [0, 0, 10], "yaw": "left"}])", "m.json: field 'obstacles[0].yaw': must be a number"},
    };
    for (const Case& c : cases) {
        ModuleData data;
        std::string error;
        EXPECT_FALSE(ModuleLoader::parse(std::string(R"({"length": 100, "obstacles": )") + c.obstacles + "}", "m.json",
                                         ModuleData::Kind::Regular, data, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    ModuleData data;
    std::string error;
    ASSERT_TRUE(ModuleLoader::parse(R"({"length": 100, "obstacles": [{"type": "saw", "at": [1, 0, 10], "yaw": 90,
                                         "movementRange": 3}]})",
                                    "m.json", ModuleData::Kind::Regular, data, error))
        << error;
    ASSERT_EQ(data.obstacles.size(), 1U);
    EXPECT_EQ(data.obstacles[0].yaw, 90.0F);
    // The whole list is compared, so type, position and yaw must not turn up among the params,
    // which here hold just the setting that belongs to the saw.
    EXPECT_EQ(data.obstacles[0].params, (std::vector<std::pair<std::string, float>>{{"movementRange", 3.0F}}));

    TempDir dir;
    const auto root = dir.path() / "modules";
    for (const char* sub : {"start", "regular", "bonus"}) std::filesystem::create_directories(root / sub);
    // This module is valid and sits beside a broken one, so the empty regular list expected below
    // shows that a failed load hands back no part of that list. The path in the error starts at
    // the modules folder, not at the temporary one.
    std::ofstream(root / "regular" / "01.json") << R"({"length": 150})";
    std::ofstream(root / "regular" / "03.json")
        << R"({"length": 150, "obstacles": [{"type": "axe", "at": [0, 0, 10]}, {"type": "axe", "at": [0, 0, 40]},
             {"type": "sawz", "at": [0, 0, 70]}]})";
    std::ofstream(root / "bonus" / "01.json") << R"({"length": 70})";
    ModuleLoader::Result result;
    EXPECT_FALSE(ModuleLoader::loadAll(root, result, error));
    EXPECT_EQ(error, "modules/regular/03.json: field 'obstacles[2].type': unknown obstacle 'sawz'");
    EXPECT_TRUE(result.regular.empty());
}

class ModulePrefabs : public GameFixture {};

// Each module's deadly parts sit on the "Obstacle" layer and its walls on "Wall", each sensing the
// runner with a trigger beside its `Obstacle`; the deadly bodies wear the level's one colour.
TEST_F(ModulePrefabs, EveryModuleBuildsItsObstaclesOnTheirLayersWithTriggers) {
    boot();
    auto* level = rt.scene().findObjectOfType<LevelController>();
    auto* themes = rt.scene().findObjectOfType<ThemesController>();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(themes, nullptr);
    // Entry i of a loaded list is taken to be entry i of the level's prefab list. The sizes are
    // asserted equal before any indexing, so a missing prefab ends the test instead of reading
    // past the end.
    const std::pair<const std::vector<ModuleData>*, const std::vector<engine::Prefab>*> lists[] = {
        {&modules.start, &level->startMap}, {&modules.regular, &level->modules}, {&modules.bonus, &level->bonusMap}};
    std::vector<engine::GameObject*> built;
    for (auto [modulesData, prefabs] : lists) {
        ASSERT_EQ(modulesData->size(), prefabs->size());
        for (std::size_t i = 0; i < modulesData->size(); ++i) {
            const ModuleData& data = (*modulesData)[i];
            engine::GameObject& root = (*prefabs)[i].instantiate(rt.scene(), nullptr, {100.0F, 0.0F, 0.0F});
            built.push_back(&root);
            std::vector<Obstacle*> found;
            root.getComponentsInChildren(found, true);
            std::size_t deadly = 0;
            // One obstacle may have several deadly parts, each with its own Obstacle component, so
            // the expected number is the sum of the parts and not the number of entries in the
            // JSON.
            for (const auto& o : data.obstacles) deadly += static_cast<std::size_t>(ObstacleBuilders::parts(o.type));
            std::size_t onObstacle = 0;
            std::size_t onWall = 0;
            for (Obstacle* o : found) {
                const std::string& layer = engine::Layers::layerToName(o->gameObject().layer());
                onObstacle += layer == "Obstacle" ? 1U : 0U;
                onWall += layer == "Wall" ? 1U : 0U;
                auto* volume = o->gameObject().getComponent<engine::Collider>();
                ASSERT_NE(volume, nullptr) << data.file;
                EXPECT_TRUE(volume->isTrigger()) << data.file;
                EXPECT_FALSE(o->meshs.empty()) << data.file;
                EXPECT_EQ(o->explosionFx.size(), 1U) << data.file;
                // Walls leave the loop here: the shared obstacle material is asked of the deadly
                // bodies alone.
                if (layer != "Obstacle") continue;
                std::vector<engine::MeshRenderer*> bodies;
                for (const auto& part : o->meshs) part->getComponentsInChildren(bodies, true);
                ASSERT_FALSE(bodies.empty()) << data.file;
                for (auto* body : bodies) EXPECT_EQ(body->material, themes->baseMaterialObstacle) << data.file;
            }
            EXPECT_EQ(onObstacle, deadly) << data.file;
            EXPECT_EQ(onWall, data.walls.size()) << data.file;
        }
    }
    // Every motion runs its cycle for a while without fault.
    tick(180);
    for (engine::GameObject* root : built) rt.scene().destroy(*root);
    tick();
}

// A bare world with the project's layers: a wall at z 5 over the left half and a runner at x -3.
class WallContact : public ::testing::Test {
protected:
    WallContact() {
        // Layers and collision pairs are defined before the wall and the runner are made, as both
        // are put on those layers.
        project::defineLayers();
        project::definePhysicsPairs(rt.physics());
        engine::GameObject& module = rt.scene().createObject("Module");
        ObstacleBuilders::wall(module, 5.0F, true);
        wall = module.getComponentInChildren<Obstacle>();
        engine::GameObject& runner = rt.scene().createObject("Runner");
        runner.setLayer(project::kPlayerLayer);
        runner.transform().setLocalPosition({-3.0F, 0.05F, 0.0F});
        mover = &runner.addComponent<engine::CharacterMover>(0.5F, 1.8F, glm::vec3(0.0F, 0.9F, 0.0F));
        rt.tick();
    }

    // The step is a distance per tick, not a speed: 30 ticks of 0.5 would carry an unhindered
    // runner 15 units.
    glm::vec3 run(glm::vec3 step, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            mover->move(step);
            rt.tick();
        }
        return mover->transform().position();
    }

    engine::Runtime rt;
    Obstacle* wall = nullptr;
    engine::CharacterMover* mover = nullptr;
};

TEST_F(WallContact, StopsTheRunnerWhichSlidesAlongItToTheGap) {
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(engine::Layers::layerToName(wall->gameObject().layer()), "Wall");
    // Starting at z 0, a free runner would end near z 15. Stopping between 3.5 and 5 shows that it
    // reached the wall and was held in front of it.
    const glm::vec3 blocked = run({0.0F, 0.0F, 0.5F}, 30);
    EXPECT_LT(blocked.z, 5.0F);
    EXPECT_GT(blocked.z, 3.5F);
    // From x -3, a sideways step of 0.3 reaches the middle in about 10 ticks if the wall does not
    // hold it. The remaining 30 or so ticks add about 15 units forward, well past z 10.
    const glm::vec3 through = run({0.3F, 0.0F, 0.5F}, 40);
    EXPECT_GT(through.x, 0.0F);
    EXPECT_GT(through.z, 10.0F);
}

TEST_F(WallContact, ASmashedWallLetsTheRunnerThrough) {
    ASSERT_NE(wall, nullptr);
    wall->DestroyObstacle();
    // The smash gets one tick to take effect before the runner sets off.
    rt.tick();
    EXPECT_GT(run({0.0F, 0.0F, 0.5F}, 30).z, 10.0F);
}

}  // namespace
