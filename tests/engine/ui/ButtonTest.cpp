/*
 * Checks who hears a button's click and when a click is refused. Listeners are added with an owner
 * component or without one, click() runs them in order, and each writes its name to a shared list
 * that the tests compare. Several listeners destroy objects, hide the screen or change the
 * listener list while the click is still running. The last tests send presses through the canvas
 * or switch the button off in different ways.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::Owner;
using test::UiTestScene;

// The button sits in the middle of the screen and is its child, so hiding or destroying the screen
// takes the button with it. The two owners are separate objects and outlive that.
class ButtonListeners : public ::testing::Test {
protected:
    UiTestScene ui;
    UiRect& screen = ui.rect("Screen", {1080, 1920});
    Button& button = ui.button("Play", {200, 100}, {}, &screen.gameObject());
    Owner& first = ui.scene.createObject("First").addComponent<Owner>();
    Owner& second = ui.scene.createObject("Second").addComponent<Owner>();
    std::vector<std::string> calls;
};

// Listeners with and without an owner share one list, so neither group goes first.
TEST_F(ButtonListeners, RunInTheOrderAdded) {
    button.addListener(second, [&] { calls.push_back("second"); });
    button.addListener([&] { calls.push_back("wired"); });
    button.addListener(first, [&] { calls.push_back("first"); });
    EXPECT_EQ(button.listenerCount(), 3U);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "wired", "first"}));
}

TEST_F(ButtonListeners, LeaveWithTheirOwner) {
    button.addListener(first, [&] { calls.push_back("first"); });
    button.addListener(second, [&] { calls.push_back("second"); });
    const auto keep = button.addListener(second, [&] { calls.push_back("second again"); });
    button.addListener([&] { calls.push_back("wired"); });

    ui.scene.destroy(first.gameObject());  // asked for: already never called, before the tick ends
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second again", "wired"}));
    ui.tick();
    // Four were added and the tick has dropped the one of the destroyed owner.
    EXPECT_EQ(button.listenerCount(), 3U);

    // Takes both listeners of second, including the one keep refers to, and leaves the one without
    // an owner.
    button.removeListeners(second);
    EXPECT_EQ(button.listenerCount(), 1U);
    calls.clear();
    button.removeListener(keep);  // already gone with its owner's others: harmless
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"wired"}));
    button.removeAllListeners();
    EXPECT_EQ(button.listenerCount(), 0U);
}

// The owner is checked before each call, not once at the start of the click. After its first
// listener asks for the destruction, its second is skipped while the other owner's still runs.
TEST_F(ButtonListeners, AnOwnerDestroyedByItsOwnClickHearsNothingMore) {
    button.addListener(first, [&] {
        calls.push_back("first destroys itself");
        ui.scene.destroy(first.gameObject());
    });
    button.addListener(first, [&] { calls.push_back("first later"); });
    button.addListener(second, [&] { calls.push_back("second"); });
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first destroys itself", "second"}));
    ui.tick();
    calls.clear();
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    // Both listeners of the destroyed owner have gone, also the one that ran.
    EXPECT_EQ(button.listenerCount(), 1U);
}

// A click in progress goes on after its button is hidden. Listeners added during it wait for the
// next click, and those removed before their turn are skipped.
TEST_F(ButtonListeners, ClickCanHideItsScreenAndChangeTheListeners) {
    // Declared before the lambda that captures it by reference; it gets its real id further down,
    // before the click reads it.
    Button::ListenerId third = 0;
    button.addListener(first, [&] {
        calls.push_back("first hides");
        screen.gameObject().setActive(false);
        button.addListener(second, [&] { calls.push_back("added"); });
        button.removeListener(third);
    });
    button.addListener(second, [&] { calls.push_back("second"); });
    third = button.addListener(second, [&] { calls.push_back("removed"); });

    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first hides", "second"}));
    EXPECT_FALSE(button.click());  // hidden now

    screen.gameObject().setActive(true);
    calls.clear();
    button.click();
    // Here "first hides" runs again and adds one more listener, which must not run in this click
    // either, so "added" appears once. Removing the third listener again does nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first hides", "second", "added"}));
}

TEST_F(ButtonListeners, ThroughThePointerToo) {
    // The same rules hold when the click comes from the canvas, the listener destroying the button's screen.
    button.addListener(first, [&] {
        calls.push_back("first");
        ui.scene.destroy(screen.gameObject());
    });
    button.addListener([&] { calls.push_back("wired"); });  // tied to a button being destroyed
    button.addListener(second, [&] { calls.push_back("second"); });
    // The middle of the 1080x1920 window, where the button is.
    ui.tap({540, 960});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The destroyed button must no longer be found as a target.
    EXPECT_EQ(ui.canvas.hitTest({540, 960}), nullptr);
}

// Each way of switching the button off must stop the click, and switching it back on must be
// enough to restore it.
TEST_F(ButtonListeners, OnlyAClickableButtonClicks) {
    int clicks = 0;
    button.addListener([&] { ++clicks; });
    struct Case {
        std::string name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(Button&, bool on);
    };
    const std::vector<Case> cases = {
        {"interactable", [](Button& b, bool on) { b.setInteractable(on); }},
        {"enabled", [](Button& b, bool on) { b.setEnabled(on); }},
        {"object active", [](Button& b, bool on) { b.gameObject().setActive(on); }},
        {"parent active", [](Button& b, bool on) { b.gameObject().parent()->setActive(on); }},
    };
    for (const Case& c : cases) {
        clicks = 0;
        c.apply(button, false);
        EXPECT_FALSE(button.clickable()) << c.name;
        EXPECT_FALSE(button.click()) << c.name;
        c.apply(button, true);
        EXPECT_TRUE(button.click()) << c.name;
        // Exactly one, so the refused click above ran no listener.
        EXPECT_EQ(clicks, 1) << c.name;
    }
}

// A cancel ends the press without a release, even though the pointer was still over the button.
// The tap afterwards shows that nothing of the old press is left to block or double the next
// click.
TEST_F(ButtonListeners, APressTakenAwayIsNoClick) {
    int clicks = 0;
    button.addListener([&] { ++clicks; });
    ui.input.press({540, 960});
    ui.tick();
    EXPECT_TRUE(button.pressed());
    ui.input.cancel();
    ui.tick();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.pressed());
    ui.tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
