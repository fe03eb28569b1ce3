#pragma once

#include "engine/render/UiRenderer.h"
#include "engine/render/WorldRenderer.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Scene;

// One whole frame: the world, labels floating in it, then the screen objects over them all; the
// world and its labels are left undrawn while a screen object covers the whole window. Needs a
// current GL 3.3 core context (a GameWindow's) for its whole life.
class Renderer {
public:
    // Null with a reason when a shader does not build or the interface font cannot be found.
    // Linked programs are kept in `programFolder` and loaded from it at the next start (see
    // ProgramBinaryCache); an empty folder builds every program from its sources.
    static std::unique_ptr<Renderer> create(std::string& error, const std::filesystem::path& programFolder = {});

    void drawFrame(const Scene& scene, glm::ivec2 pixels);

    WorldRenderer& world() { return *world_; }
    UiRenderer& ui() { return *ui_; }

private:
    Renderer() = default;

    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace engine
