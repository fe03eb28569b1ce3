#pragma once

#include "engine/render/UiRenderer.h"
#include "engine/store/SettingsStore.h"

#include <glm/vec2.hpp>

#include <string_view>

// Tells the player, across the top of the window, that their progress is not being saved, for as
// long as the settings store keeps values in memory because the disk refuses them; it goes with
// the first write that gets through. Another program's lock passes within moments, and a banner
// flashing by for it would only alarm.
class UnsavedBanner {
public:
    // The banner's words for why values are unsaved; empty when there is nothing to show.
    static std::string_view text(engine::SettingsStore::Unsaved unsaved);
    // Draws the banner over the frame when there is one to show, `scale` being the canvas's.
    static void draw(engine::UiRenderer& ui, engine::SettingsStore::Unsaved unsaved, glm::ivec2 pixels, float scale);
};
