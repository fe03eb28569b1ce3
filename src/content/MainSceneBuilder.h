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

    static void build(engine::Scene& scene, const Options& options);
};
