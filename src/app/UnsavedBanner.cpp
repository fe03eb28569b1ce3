/*
 * Draws a red strip with a short warning across the top of the window while the settings store
 * reports that its values cannot be written. The draw step asks the text lookup for the words
 * first, and an empty answer leaves the frame untouched, so the lookup alone decides which states
 * are shown.
 */
#include "app/UnsavedBanner.h"

#include <algorithm>
#include <string>

std::string_view UnsavedBanner::text(engine::SettingsStore::Unsaved unsaved) {
    using Unsaved = engine::SettingsStore::Unsaved;
    // Two short lines: they fit the narrowest window the game opens, and say what to do.
    switch (unsaved) {
        case Unsaved::DiskFull: return "Disk full: progress cannot be saved\nuntil space is freed";
        case Unsaved::WriteFailed: return "Progress cannot be saved:\nthe disk refuses to write";
        case Unsaved::Locked:
        case Unsaved::None: break;
    }
    return {};
}

void UnsavedBanner::draw(engine::UiRenderer& ui, engine::SettingsStore::Unsaved unsaved, glm::ivec2 pixels, float scale) {
    const std::string_view words = text(unsaved);
    if (words.empty()) return;
    const float pad = std::max(6.0F, 24.0F * scale);
    // The box height follows the letter size, with room for two lines: at scale 1, px is 44 and
    // the box is 127.6 pixels tall.
    const int px = std::max(12, static_cast<int>(44.0F * scale));
    const float width = static_cast<float>(pixels.x);
    const engine::ScreenRect box{{pad, pad}, {width - pad, pad + 2.9F * static_cast<float>(px)}};
    ui.begin(pixels);
    ui.fillRect(box, {0.72F, 0.11F, 0.11F, 0.94F}, engine::UiRenderer::Shape::Rounded, engine::Image::FillMethod::None, 1.0F,
                engine::UiRenderer::cornerRadius(box.size(), scale));
    ui.drawText(std::string(words), px, {1.0F, 1.0F, 1.0F, 1.0F}, box, engine::Text::Horizontal::Center,
                engine::Text::Vertical::Middle);
    ui.end();
}
