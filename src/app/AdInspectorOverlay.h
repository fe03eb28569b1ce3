#pragma once

#include "engine/render/UiRenderer.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Draws AdInspector's snapshot over the frame (F4): a translucent panel with a table of the
// adapters' states per format, coloured by state, then the failures, the waterfalls, the pacing,
// the banner, the configuration in force and the event-log queue, one short line each.
class AdInspectorOverlay {
public:
    struct Cell {
        std::string text;
        glm::vec4 colour{1.0F};
        float column = 0.0F;  // where the cell starts, as a fraction of the panel's inner width
    };
    using Line = std::vector<Cell>;

    // The panel's lines for `snapshot`; a line with no cell is a gap.
    static std::vector<Line> lines(const nlohmann::ordered_json& snapshot);
    // The colour a state's word is drawn in.
    static glm::vec4 stateColour(const std::string& state);
    // The title bar's colour, solid, so the panel is told apart from the game under it.
    static constexpr glm::vec4 kTitleColour{0.16F, 0.42F, 0.78F, 1.0F};

    // Draws the panel, `scale` being the canvas's.
    static void draw(engine::UiRenderer& ui, const nlohmann::ordered_json& snapshot, glm::ivec2 pixels, float scale);
};
