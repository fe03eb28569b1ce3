#include "content/UiIcons.h"

#include "content/Palette.h"
#include "engine/ui/Panel.h"


namespace {

struct Grid {
    engine::GameObject& root;
    float unit;

    // A shape `size` grid units large, centred `at` grid units from the icon's centre (y up).
    void shape(const char* name, glm::vec2 size, glm::vec2 at, glm::vec4 color, const char* picture) const {
        UiFactory::panel(root, name, {.size = size * unit, .offset = at * unit}, color).picture = picture;
    }
};

Grid grid(engine::GameObject& parent, const char* name, const UiFactory::Place& place) {
    return {UiFactory::rect(parent, name, place), place.size.x / 100.0F};
}

}  // namespace

engine::GameObject& UiIcons::key(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 color, glm::vec4 hole) {
    const Grid g = grid(parent, "KeyIcon", place);
    // Lying down, ring to the left, the bit hanging from the shaft's end.
    g.shape("Shaft", {60, 14}, {14, 0}, color, "");
    g.shape("Bit", {12, 24}, {38, -14}, color, "");
    g.shape("Tooth", {10, 16}, {20, -10}, color, "");
    g.shape("Ring", {48, 48}, {-24, 0}, color, "circle");
    g.shape("Hole", {22, 22}, {-24, 0}, hole, "circle");
    return g.root;
}

engine::GameObject& UiIcons::shop(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 hole) {
    const Grid g = grid(parent, "ShopIcon", place);
    // A shopping cart seen from the side: handle, basket with its slots, frame and two wheels.
    g.shape("Handle", {20, 9}, {-40, 30}, palette::kWhite, "rounded");
    g.shape("Post", {9, 30}, {-32, 18}, palette::kWhite, "rounded");
    g.shape("Basket", {70, 40}, {4, 10}, palette::kWhite, "rounded");
    for (float x : {-14.0F, 4.0F, 22.0F}) g.shape("Slot", {7, 24}, {x, 10}, hole, "rounded");
    g.shape("Frame", {66, 8}, {2, -16}, palette::kWhite, "rounded");
    for (float x : {-20.0F, 24.0F}) g.shape("Wheel", {18, 18}, {x, -30}, palette::kWhite, "circle");
    return g.root;
}

engine::GameObject& UiIcons::settings(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 hole) {
    const Grid g = grid(parent, "SettingsIcon", place);
    // Three sliders at different settings.
    const float knobs[] = {-16.0F, 18.0F, -2.0F};
    for (int i = 0; i < 3; ++i) {
        const float y = 28.0F - 28.0F * static_cast<float>(i);
        g.shape("Track", {80, 10}, {0, y}, palette::kWhite, "rounded");
        g.shape("Knob", {26, 26}, {knobs[i], y}, palette::kWhite, "circle");
        g.shape("KnobDot", {10, 10}, {knobs[i], y}, hole, "circle");
    }
    return g.root;
}

engine::GameObject& UiIcons::gift(engine::GameObject& parent, const UiFactory::Place& place) {
    const Grid g = grid(parent, "GiftIcon", place);
    // The surprise gift's colours: a red box, its darker lid, gold ribbons and bow.
    g.shape("Box", {72, 52}, {0, -18}, palette::kDanger, "rounded");
    g.shape("Lid", {84, 22}, {0, 16}, {0.80F, 0.16F, 0.24F, 1.0F}, "rounded");
    g.shape("Ribbon", {14, 74}, {0, -8}, palette::kGold, "");
    g.shape("BowLeft", {26, 20}, {-13, 34}, palette::kGold, "circle");
    g.shape("BowRight", {26, 20}, {13, 34}, palette::kGold, "circle");
    return g.root;
}
