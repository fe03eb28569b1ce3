#pragma once

#include "content/ModuleLoader.h"

namespace engine {
class Scene;
}

// Assembles the main scene: the screens with their controls, the camera, the player and the game
// root, wired as the game's controllers expect. The scene opens in the menu.
class MainSceneBuilder {
public:
    struct Options {
        // Make the sound clips; a silent (headless) run only needs their names.
        bool synthesizeSounds = false;
        // The track modules, loaded and checked before the scene is built.
        const ModuleLoader::Result* modules = nullptr;
    };

    // Both parts below, in order.
    static void build(engine::Scene& scene, const Options& options);
    // The service objects, which outlive scene loads and exist once: what a run does at start
    // (counting the launch, asking the device side) happens in their Awake.
    static void buildServices(engine::Scene& scene);
    // The screens, camera, player, game root and level, once the services are in the scene.
    static void buildGame(engine::Scene& scene, const Options& options);
};
