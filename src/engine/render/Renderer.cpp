#include "engine/render/Renderer.h"

#include "engine/render/ProgramBinaryCache.h"

#include <epoxy/gl.h>

namespace engine {

std::unique_ptr<Renderer> Renderer::create(std::string& error, const std::filesystem::path& programFolder) {
    std::unique_ptr<Renderer> r(new Renderer());
    const ProgramBinaryCache programs(programFolder);
    r->world_ = WorldRenderer::create(error, &programs);
    if (!r->world_) return nullptr;
    r->ui_ = UiRenderer::create(error, &programs);
    if (!r->ui_) return nullptr;
    // Every program is built by now. Mesa keeps its GLSL built-in function library (some megabytes
    // of IR) until told the compiler is done with; freed here, the memory serves what follows.
    glReleaseShaderCompiler();
    return r;
}

void Renderer::drawFrame(const Scene& scene, glm::ivec2 pixels) {
    ui_->begin(pixels);
    ui_->queue(scene);
    // An interstitial or a full-screen panel hides the world: a software renderer would spend most
    // of the frame shading it for nothing.
    if (!ui_->coversWindow()) {
        // Nor is what lies under the interface's opaque parts shaded.
        world_->draw(scene, pixels, [this] { ui_->maskOpaque(); });
        ui_->drawLabels(scene, world_->viewProjection(), world_->cameraPosition(), world_->fieldOfView(), pixels);
    }
    ui_->end();
    ui_->text().endFrame();
}

}  // namespace engine
