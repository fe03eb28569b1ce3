/*
 * Checks how a UiPlacement becomes a rectangle inside a parent frame, with the origin at the
 * root's centre and y pointing up. The first test places single children in a 1080 by 1920 root;
 * the second chains child() calls to show that scale is inherited and that anchors refer to the
 * parent's scaled rectangle. Comparisons are exact, which works because these inputs give values a
 * float holds exactly.
 */
#include "engine/ui/UiFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Anchors and pivots are fractions measured from a rectangle's centre, so -0.5 and 0.5 are its
// edges: in this root kTopLeft is the point (-540, 960).
const glm::vec2 kRoot{1080.0F, 1920.0F};
const glm::vec2 kCentre{0.0F};
const glm::vec2 kTop{0.0F, 0.5F};
const glm::vec2 kLeft{-0.5F, 0.0F};
const glm::vec2 kTopLeft{-0.5F, 0.5F};
const glm::vec2 kTopRight{0.5F, 0.5F};
const glm::vec2 kBottomLeft{-0.5F, -0.5F};
const glm::vec2 kBottomRight{0.5F, -0.5F};

// The pivot is the point of the child that lands on anchor plus offset. The pushed-down top bar
// has its top at 960 - 10 = 950 and, being 150 high, its bottom at 800.
UiPlacement place(glm::vec2 size, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 offset = glm::vec2(0.0F),
                  glm::vec2 scale = glm::vec2(1.0F)) {
    return UiPlacement{size, anchor, pivot, offset, scale, UiStretch::None};
}

// On a stretched axis the size is added to the parent's extent: -40 on a width of 1080 gives 1040,
// or 520 either side of the centre.
UiPlacement stretched(UiStretch stretch, glm::vec2 size, glm::vec2 anchor, glm::vec2 pivot) {
    return UiPlacement{size, anchor, pivot, glm::vec2(0.0F), glm::vec2(1.0F), stretch};
}

TEST(UiFrame, PlacesARectInTheRoot) {
    struct Case {
        std::string name;
        UiPlacement placement;
        glm::vec2 min;
        glm::vec2 max;
    };
    const std::vector<Case> cases = {
        {"centred", place({100, 100}, kCentre, kCentre), {-50, -50}, {50, 50}},
        {"top-left corner", place({200, 100}, kTopLeft, kTopLeft), {-540, 860}, {-340, 960}},
        {"top bar pushed down", place({1080, 150}, kTop, kTop, {0, -10}), {-540, 800}, {540, 950}},
        {"bottom-right margin", place({100, 100}, kBottomRight, kBottomRight, {-20, 20}), {420, -940}, {520, -840}},
        {"pivot off the anchor", place({100, 100}, kTopRight, kBottomLeft), {540, 960}, {640, 1060}},
        {"scaled about its centre", place({100, 100}, kCentre, kCentre, {}, {2, 2}), {-100, -100}, {100, 100}},
        {"scaled about its corner", place({100, 100}, kCentre, kBottomLeft, {}, {2, 2}), {0, 0}, {200, 200}},
        {"mirrored", place({100, 50}, kCentre, {-0.5F, 0.0F}, {}, {-1, 1}), {-100, -25}, {0, 25}},
        {"fill with margins", stretched(UiStretch::Both, {-40, -40}, kCentre, kCentre), {-520, -940}, {520, 940}},
        {"across the top", stretched(UiStretch::Horizontal, {0, 150}, kTop, kTop), {-540, 810}, {540, 960}},
        {"up the left side", stretched(UiStretch::Vertical, {80, 0}, kLeft, kLeft), {-540, -960}, {-460, 960}},
        {"negative size is empty", stretched(UiStretch::Both, {-2000, -2000}, kCentre, kCentre), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const UiFrame f = UiFrame::root(kRoot).child(c.placement);
        EXPECT_EQ(f.min(), c.min) << c.name;
        EXPECT_EQ(f.max(), c.max) << c.name;
    }
}

TEST(UiFrame, ChildrenLayOutInTheirParentsScaledRect) {
    // A half-size badge hung from the top-right corner; its child sits at the badge's bottom-left.
    const UiFrame badge = UiFrame::root(kRoot).child(place({400, 200}, kTopRight, kTopRight, {}, {0.5F, 0.5F}));
    EXPECT_EQ(badge.min(), glm::vec2(340, 860));
    EXPECT_EQ(badge.max(), glm::vec2(540, 960));

    // The offset and size shrink with the badge: from its corner (340, 860), 10 becomes 5 and 100
    // becomes 50.
    const UiFrame icon = badge.child(place({100, 100}, kBottomLeft, kBottomLeft, {10, 10}));
    EXPECT_EQ(icon.min(), glm::vec2(345, 865));
    EXPECT_EQ(icon.max(), glm::vec2(395, 915));

    // Stretching takes the parent's unscaled size, then the inherited scale applies.
    const UiFrame fill = badge.child(stretched(UiStretch::Both, {0, 0}, kCentre, kCentre));
    EXPECT_EQ(fill.min(), badge.min());
    EXPECT_EQ(fill.max(), badge.max());

    // Its own scale of 2 times the inherited 0.5 is 1, so the square stays 20 wide, centred on the
    // icon's top-right corner.
    const UiFrame grandchild = icon.child(place({20, 20}, kTopRight, kCentre, {0, 0}, {2, 2}));
    EXPECT_EQ(grandchild.min(), glm::vec2(395 - 10, 915 - 10));
    EXPECT_EQ(grandchild.max(), glm::vec2(395 + 10, 915 + 10));
}

}  // namespace
}  // namespace engine
