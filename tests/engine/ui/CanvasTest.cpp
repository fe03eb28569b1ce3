/*
 * Checks how a Canvas lays out screen rectangles, finds the button under the pointer and turns
 * presses into clicks. The layout tests change the window size and compare the resulting pixel
 * rectangles. The hit tests share a small tree of overlapping buttons; pointer events are queued
 * on the input and take effect at the next tick. The registry tests follow which canvas is current
 * and which objects are registered with it, also when a canvas goes away before its objects.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::UiTestScene;

void expectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3F) << what;
}

TEST(CanvasLayout, FitsTheReferenceCanvasInAnyWindow) {
    struct Case {
        glm::ivec2 window;
        float scale;
        glm::vec2 root;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the root is the window
    // divided by it. For 1536x2048 that is the smaller of 1.422 and 1.067, so the root is 1440
    // wide and 1920 high.
    const std::vector<Case> cases = {
        {{1080, 1920}, 1.0F, {1080, 1920}},
        {{540, 960}, 0.5F, {1080, 1920}},
        {{2160, 3840}, 2.0F, {1080, 1920}},
        {{1080, 2340}, 1.0F, {1080, 2340}},                 // taller phone: extra height, none cut
        {{1536, 2048}, 1.0F + 1.0F / 15.0F, {1440, 1920}},  // tablet: extra width
        {{1920, 1080}, 0.5625F, {3413.333F, 1920}},         // landscape desktop window
        {{0, -5}, 1.0F / 1920.0F, {1920, 1920}},            // minimised: treated as 1x1
    };
    // One canvas takes all the sizes in turn, so nothing from the previous window may linger.
    Canvas canvas;
    for (const Case& c : cases) {
        canvas.setWindowSize(c.window.x, c.window.y);
        const std::string what = std::to_string(c.window.x) + "x" + std::to_string(c.window.y);
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-6F) << what;
        expectNear(canvas.rootSize(), c.root, what);
    }
}

TEST(CanvasLayout, PixelsAndReferenceRoundTrip) {
    Canvas canvas;
    for (const glm::ivec2 window : {glm::ivec2(1080, 1920), glm::ivec2(720, 1560), glm::ivec2(1920, 1080)}) {
        canvas.setWindowSize(window.x, window.y);
        const glm::vec2 half = glm::vec2(window) * 0.5F;
        const std::string what = std::to_string(window.x) + "x" + std::to_string(window.y);
        expectNear(canvas.pixelToReference(half), glm::vec2(0.0F), what + " centre");
        // Reference space has its origin in the centre and y pointing up, while pixels start at
        // the top left with y pointing down. Pixel (0, 0) is therefore at minus half the width and
        // plus half the height.
        const glm::vec2 topLeft = canvas.rootSize() * glm::vec2(-0.5F, 0.5F);
        expectNear(canvas.pixelToReference(glm::vec2(0.0F)), topLeft, what + " top-left");
        for (const glm::vec2 px : {glm::vec2(0, 0), glm::vec2(13.5F, 700), glm::vec2(window) - 1.0F}) {
            expectNear(canvas.referenceToPixel(canvas.pixelToReference(px)), px, what + " round trip");
        }
    }
}

TEST(CanvasLayout, ScreenRectsFollowTheWindowAndTheTransforms) {
    UiTestScene ui;
    UiRect& bar = ui.rect("TopBar", {1080, 150});
    // Anchor and pivot run from -0.5 to 0.5 with y up, so this hangs the bar from the top centre.
    bar.anchor = {0.0F, 0.5F};
    bar.pivot = {0.0F, 0.5F};
    UiRect& safe = ui.rect("Safe", {1080, 1920});
    UiRect& fullWidth = ui.rect("Strip", {0, 100});
    // The width of 0 above is made up by the stretch: the strip spans the whole window in each
    // case below.
    fullWidth.stretch = UiStretch::Horizontal;
    // A child in the bar's right end; the bar's transform scale and offset carry it along.
    UiRect& icon = ui.rect("Icon", {100, 100}, {-10, 0}, &bar.gameObject());
    icon.anchor = {0.5F, 0.0F};
    icon.pivot = {0.5F, 0.0F};

    struct Case {
        glm::ivec2 window;
        ScreenRect bar;
        ScreenRect safe;
        ScreenRect strip;
        ScreenRect icon;
    };
    // In the last window the scale is 0.5625, so the bar is 607.5 wide around x = 960, from 656.25
    // to 1263.75. The icon's right end is 10 * 0.5625 = 5.625 further in, at 1258.125.
    const std::vector<Case> cases = {
        {{1080, 1920}, {{0, 0}, {1080, 150}}, {{0, 0}, {1080, 1920}}, {{0, 910}, {1080, 1010}}, {{970, 25}, {1070, 125}}},
        {{1080, 2340}, {{0, 0}, {1080, 150}}, {{0, 210}, {1080, 2130}}, {{0, 1120}, {1080, 1220}}, {{970, 25}, {1070, 125}}},
        {{540, 1170}, {{0, 0}, {540, 75}}, {{0, 105}, {540, 1065}}, {{0, 560}, {540, 610}}, {{485, 12.5F}, {535, 62.5F}}},
        {{1920, 1080},
         {{656.25F, 0}, {1263.75F, 84.375F}},
         {{656.25F, 0}, {1263.75F, 1080}},
         {{0, 511.875F}, {1920, 568.125F}},
         {{1201.875F, 14.0625F}, {1258.125F, 70.3125F}}},
    };
    for (const Case& c : cases) {
        ui.canvas.setWindowSize(c.window.x, c.window.y);
        const std::string what = std::to_string(c.window.x) + "x" + std::to_string(c.window.y);
        const auto check = [&](const UiRect& r, const ScreenRect& expected) {
            const ScreenRect got = ui.canvas.screenRect(r);
            expectNear(got.min, expected.min, what + " " + r.name() + " min");
            expectNear(got.max, expected.max, what + " " + r.name() + " max");
        };
        check(bar, c.bar);
        check(safe, c.safe);
        check(fullWidth, c.strip);
        check(icon, c.icon);
    }

    ui.canvas.setWindowSize(1080, 1920);
    bar.transform().setLocalPosition({0, -50, 0});
    bar.transform().setLocalScale({0.5F, 0.5F, 1});
    // Bar: top-centre pivot at (540, 50), half size: x 270..810, y 50..125. Icon: 5 px in from its right end.
    EXPECT_EQ(ui.canvas.screenRect(icon).min, glm::vec2(755, 50 + 12.5F));
    EXPECT_EQ(ui.canvas.screenRect(icon).max, glm::vec2(805, 50 + 62.5F));

    // A screen object under an object without a UiRect is a root: it lays out in the canvas.
    GameObject& group = ui.scene.createObject("Group");
    group.transform().setLocalPosition({300, 300, 0});
    UiRect& loose = ui.rect("Loose", {100, 100}, {}, &group);
    EXPECT_EQ(loose.parentRect(), nullptr);
    // The group's offset of 300 plays no part: a 100 pixel square centred in the window starts at
    // 540 - 50 and 960 - 50.
    EXPECT_EQ(ui.canvas.screenRect(loose).min, glm::vec2(490, 910));
}

class CanvasHitTest : public ::testing::Test {
protected:
    // Window pixel of a reference point, on the default 1080x1920 window.
    static glm::vec2 at(float x, float y) { return {540.0F + x, 960.0F - y}; }

    // One screen holding a wide button and, drawn later over its middle, a narrow one; the wide
    // one has a child near its left end; a second screen, made later, covers its right edge.
    UiTestScene ui;
    // The order of these members matters: siblings and roots made later are drawn on top, and the
    // tests rely on which one covers which.
    UiRect& screen = ui.rect("Screen", {1080, 1920});
    Button& wide = ui.button("Wide", {400, 400}, {}, &screen.gameObject());
    Button& narrow = ui.button("Narrow", {200, 200}, {}, &screen.gameObject());
    Button& nested = ui.button("Nested", {50, 50}, {-150, 0}, &wide.gameObject());
    // Has no parent, so it is a root of its own. It spans x 125 to 225 and sticks out past the
    // wide button's edge at 200.
    Button& overlay = ui.button("Overlay", {100, 100}, {175, 0});
};

TEST_F(CanvasHitTest, TopmostWinsInDrawOrder) {
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &narrow);       // later sibling over earlier
    EXPECT_EQ(ui.canvas.hitTest(at(150, 150)), &wide);     // outside the narrow one
    EXPECT_EQ(ui.canvas.hitTest(at(-150, 0)), &nested);    // child over parent
    EXPECT_EQ(ui.canvas.hitTest(at(175, 0)), &overlay);    // later root over an earlier tree
    EXPECT_EQ(ui.canvas.hitTest(at(-300, 0)), nullptr);    // only a plain rect there
    // The three edge checks use y = 150 to stay clear of the overlay and the nested button, which
    // would otherwise take the hit.
    EXPECT_EQ(ui.canvas.hitTest(at(199.5F, 150)), &wide);  // edges: min inclusive, max exclusive
    EXPECT_EQ(ui.canvas.hitTest(at(-200, 150)), &wide);
    EXPECT_EQ(ui.canvas.hitTest(at(200, 150)), nullptr);
}

TEST_F(CanvasHitTest, InactiveAndHiddenObjectsAreIgnored) {
    narrow.gameObject().setActive(false);
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &wide);
    narrow.gameObject().setActive(true);
    narrow.setEnabled(false);  // a disabled Button component is no target at all
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &wide);
    narrow.setEnabled(true);
    // Here the rectangle is switched off and the Button stays enabled; without its rectangle the
    // button cannot be hit.
    narrow.gameObject().getComponent<UiRect>()->setEnabled(false);
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &wide);
    narrow.gameObject().getComponent<UiRect>()->setEnabled(true);
    // A scale of zero shrinks the rectangle to nothing, so no pixel lies inside it.
    narrow.transform().setLocalScale(glm::vec3(0.0F));
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &wide);
    narrow.transform().setLocalScale(glm::vec3(1.0F));
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), &narrow);

    // Switching off the root takes its whole tree with it, but the overlay belongs to another root
    // and still answers.
    screen.gameObject().setActive(false);
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), nullptr);
    EXPECT_EQ(ui.canvas.hitTest(at(-150, 0)), nullptr);
    EXPECT_EQ(ui.canvas.hitTest(at(175, 0)), &overlay);
}

TEST_F(CanvasHitTest, NonInteractableButtonsAndBlockingRectsCoverWhatIsUnder) {
    int wideClicks = 0;
    wide.addListener([&] { ++wideClicks; });
    narrow.setInteractable(false);
    // The result is null and not the wide button underneath: a button that cannot be used still
    // covers what is behind it.
    EXPECT_EQ(ui.canvas.hitTest(at(0, 0)), nullptr);
    ui.input.press(at(0, 0));
    ui.tick();
    // The press counts as consumed although no button took it, so gameplay can tell that it landed
    // on the interface.
    EXPECT_TRUE(ui.canvas.pressConsumed());
    EXPECT_EQ(ui.canvas.pressedButton(), nullptr);
    EXPECT_FALSE(narrow.pressed());
    ui.input.release(at(0, 0));
    ui.tick();
    EXPECT_EQ(wideClicks, 0);

    // Made last and without a parent, so it lies above everything else, including the overlay.
    UiRect& backdrop = ui.rect("Backdrop", {1080, 1920});
    EXPECT_EQ(ui.canvas.hitTest(at(150, 150)), &wide);  // a plain rect lets presses through
    backdrop.blocksPointer = true;
    EXPECT_EQ(ui.canvas.hitTest(at(150, 150)), nullptr);
    // Blocked by the backdrop, so the count stays at 0. The same tap counts once the backdrop is
    // inactive.
    ui.tap(at(150, 150));
    EXPECT_EQ(wideClicks, 0);
    backdrop.gameObject().setActive(false);
    ui.tap(at(150, 150));
    EXPECT_EQ(wideClicks, 1);
}

TEST_F(CanvasHitTest, AClickNeedsDownAndUpOverTheSameButton) {
    struct Case {
        std::string name;
        std::vector<glm::vec2> path;  // press at the first point, move through the middle ones, release at the last
        int wideClicks;
        int narrowClicks;
    };
    const glm::vec2 onWide = at(150, 150);
    const glm::vec2 onNarrow = at(0, 0);
    const glm::vec2 outside = at(-400, 600);
    const std::vector<Case> cases = {
        {"down and up on one button", {onWide, onWide}, 1, 0},
        {"down on one, up on another", {onWide, onNarrow}, 0, 0},
        {"down on a button, up outside", {onNarrow, outside}, 0, 0},
        {"down outside, up on a button", {outside, onNarrow}, 0, 0},
        {"slide off and back before the release", {onNarrow, outside, onWide, onNarrow}, 0, 1},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the pointer state and click counts apart. Its canvas is
        // the current one while it lives, so these objects register there and not with the
        // fixture's.
        UiTestScene ui2;
        UiRect& root = ui2.rect("Screen", {1080, 1920});
        Button& w = ui2.button("Wide", {400, 400}, {}, &root.gameObject());
        Button& n = ui2.button("Narrow", {200, 200}, {}, &root.gameObject());
        int wc = 0;
        int nc = 0;
        w.addListener([&] { ++wc; });
        n.addListener([&] { ++nc; });
        ui2.input.press(c.path.front());
        ui2.tick();
        // Covers only the points between press and release, so a path of two points skips the
        // loop.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            ui2.input.moveTo(c.path[i]);
            ui2.tick();
        }
        ui2.input.release(c.path.back());
        ui2.tick();
        // One tick more than the release needs, so that a click repeated on the following tick
        // would be counted.
        ui2.tick();
        EXPECT_EQ(wc, c.wideClicks) << c.name;
        EXPECT_EQ(nc, c.narrowClicks) << c.name;
    }
}

TEST_F(CanvasHitTest, ATapInsideOneTickClicksOnceOnItsUpTick) {
    int clicks = 0;
    narrow.addListener([&] { ++clicks; });
    // Both events arrive before a single tick. The down is handled on the first tick and the up on
    // the next, so a quick tap still shows the pressed look and clicks once.
    ui.input.press(at(0, 0));
    ui.input.release(at(0, 0));
    ui.tick();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(narrow.pressed());
    ui.tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(narrow.pressed());
    ui.tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasHitTest, PressedLookAndConsumedPressFollowThePointer) {
    ui.input.press(at(0, 0));
    ui.tick();
    EXPECT_TRUE(narrow.pressed());
    EXPECT_EQ(ui.canvas.pressedButton(), &narrow);
    EXPECT_TRUE(ui.canvas.pressConsumed());
    ui.input.moveTo(at(150, 150));
    ui.tick();
    // Off its button the press lights up nothing: not narrow, which it left, nor wide, which it is
    // now over. Coming back restores narrow.
    EXPECT_FALSE(narrow.pressed());
    EXPECT_FALSE(wide.pressed());
    EXPECT_TRUE(ui.canvas.pressConsumed());  // still the press that began on a button
    ui.input.moveTo(at(10, 10));
    ui.tick();
    EXPECT_TRUE(narrow.pressed());
    ui.input.release(at(10, 10));
    ui.tick();
    EXPECT_FALSE(narrow.pressed());
    EXPECT_EQ(ui.canvas.pressedButton(), nullptr);
    EXPECT_TRUE(ui.canvas.pressConsumed());  // on the up tick, so gameplay ignores this release too
    // The consumed state outlasts the release by no more than its own tick; after that the pointer
    // is free again.
    ui.tick();
    EXPECT_FALSE(ui.canvas.pressConsumed());

    // This point lies on the plain screen rectangle but on no button, so gameplay may have the
    // press.
    ui.input.press(at(-400, 600));
    ui.tick();
    EXPECT_FALSE(ui.canvas.pressConsumed());
    EXPECT_EQ(ui.canvas.pressedButton(), nullptr);
}

TEST_F(CanvasHitTest, AButtonHiddenOrDestroyedDuringThePressIsNotClicked) {
    int clicks = 0;
    narrow.addListener([&] { ++clicks; });
    ui.input.press(at(0, 0));
    ui.tick();
    narrow.gameObject().setActive(false);
    // Checked before any tick: hiding the object clears the pressed look at once.
    EXPECT_FALSE(narrow.pressed());
    narrow.gameObject().setActive(true);
    ui.input.release(at(0, 0));
    ui.tick();
    EXPECT_EQ(clicks, 1);  // shown again before the release: the press still counts

    ui.input.press(at(0, 0));
    ui.tick();
    // Unlike the first time, the button is still hidden when the release arrives, so no click
    // follows.
    screen.gameObject().setActive(false);
    ui.input.release(at(0, 0));
    ui.tick();
    EXPECT_EQ(clicks, 1);

    screen.gameObject().setActive(true);
    ui.input.press(at(0, 0));
    ui.tick();
    // The narrow reference must not be used after the next tick. The canvas has to drop its
    // pressed button by then, or the release would reach a destroyed object.
    ui.scene.destroy(narrow.gameObject());
    ui.tick();
    EXPECT_EQ(ui.canvas.pressedButton(), nullptr);
    ui.input.release(at(0, 0));
    ui.tick();
    EXPECT_EQ(clicks, 1);
}

TEST(CanvasRegistry, ScreenObjectsRegisterWhileLive) {
    UiTestScene ui;
    EXPECT_EQ(Canvas::currentOrNull(), &ui.canvas);
    UiRect& a = ui.rect("A", {10, 10});
    UiRect& b = ui.rect("B", {10, 10}, {}, &a.gameObject());
    EXPECT_EQ(ui.canvas.screenObjectCount(), 2U);
    EXPECT_EQ(b.canvas(), &ui.canvas);
    // Switching off the parent unregisters the child as well, so the count drops by two.
    a.gameObject().setActive(false);
    EXPECT_EQ(ui.canvas.screenObjectCount(), 0U);
    EXPECT_EQ(b.canvas(), nullptr);
    a.gameObject().setActive(true);
    EXPECT_EQ(ui.canvas.screenObjectCount(), 2U);
    ui.scene.destroy(b.gameObject());
    ui.tick();
    EXPECT_EQ(ui.canvas.screenObjectCount(), 1U);

    {
        // The newest canvas becomes the current one, and objects created from here on register
        // with it.
        Canvas inner;
        EXPECT_EQ(Canvas::currentOrNull(), &inner);
        UiRect& c = ui.rect("C", {10, 10});
        EXPECT_EQ(c.canvas(), &inner);
    }
    // The end of the inner canvas makes the earlier one current again, but does not hand its
    // objects over: the count is still 1.
    EXPECT_EQ(Canvas::currentOrNull(), &ui.canvas);
    EXPECT_EQ(ui.canvas.screenObjectCount(), 1U);
    // "C" outlived its canvas: it is simply no longer registered, and tearing it down is safe.
    EXPECT_EQ(ui.scene.find("C")->getComponent<UiRect>()->canvas(), nullptr);
}

TEST(CanvasRegistry, ACanvasMayDieBeforeItsScreenObjects) {
    // Held by pointers so that the test can choose the order of destruction, with the canvas going
    // first.
    auto scene = std::make_unique<Scene>();
    auto canvas = std::make_unique<Canvas>();
    GameObject& o = scene->createObject("A");
    UiRect& r = o.addComponent<UiRect>();
    EXPECT_EQ(r.canvas(), canvas.get());
    canvas.reset();
    EXPECT_EQ(r.canvas(), nullptr);
    // Deactivating the object and then destroying the scene both run with no canvas left; getting
    // through them without a crash is the check.
    o.setActive(false);
    scene.reset();
}

}  // namespace
}  // namespace engine
