/*
 * Checks how pointer events that arrive at any moment are turned into a steady state for each
 * tick. Events are queued by press, moveTo, release and cancel, and nothing shows in down, held,
 * up, position or delta until sample() runs. A sample takes at most one press or release, so a
 * quick tap is spread over several ticks instead of being lost. The first test runs tables of such
 * sequences; the others follow cancelling and movement step by step.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Event {
    char kind;  // 'p'ress, 'm'ove, 'r'elease
    glm::vec2 px;
};

// What the accessors must read right after a tick's sample(). A down tick is also held, while an
// up tick no longer is.
struct Expect {
    bool down;
    bool held;
    bool up;
    glm::vec2 position;
};

struct Step {
    std::vector<Event> events;  // queued before this tick's sample()
    Expect expect;
};

// One input's whole life, tick by tick. The steps must be enough to drain the queue, which is
// checked at the end.
struct Case {
    std::string name;
    std::vector<Step> steps;
};

void queue(Input& input, const Event& e) {
    switch (e.kind) {
        case 'p': input.press(e.px); break;
        case 'm': input.moveTo(e.px); break;
        default: input.release(e.px); break;
    }
}

// Three distinct points, so the position read back tells which event was applied last.
const glm::vec2 A{10.0F, 20.0F};
const glm::vec2 B{30.0F, 40.0F};
const glm::vec2 C{50.0F, 60.0F};

TEST(Input, SequencesAcrossTicks) {
    // In the double tap, four edges arrive before the first tick and come out one per sample: down
    // at A, up at A, down at B, up at C. The fifth tick shows that neither edge flag lingers.
    const std::vector<Case> cases = {
        {"press, hold, release on separate ticks",
         {{{{'p', A}}, {true, true, false, A}},
          {{}, {false, true, false, A}},
          {{{'r', B}}, {false, false, true, B}},
          {{}, {false, false, false, B}}}},
        {"tap inside one tick: down now, up next tick",
         {{{{'p', A}, {'r', B}}, {true, true, false, A}}, {{}, {false, false, true, B}}, {{}, {false, false, false, B}}}},
        {"double tap inside one tick takes four ticks",
         {{{{'p', A}, {'r', A}, {'p', B}, {'r', C}}, {true, true, false, A}},
          {{}, {false, false, true, A}},
          {{}, {true, true, false, B}},
          {{}, {false, false, true, C}},
          {{}, {false, false, false, C}}}},
        {"moves before a press merge into its tick, moves after it wait",
         {{{{'m', A}, {'m', B}, {'p', B}, {'m', C}}, {true, true, false, B}}, {{}, {false, true, false, C}}}},
        {"hover without a press only moves", {{{{'m', A}, {'m', B}}, {false, false, false, B}}}},
        {"repeated press while held and release while up are plain moves",
         {{{{'r', A}}, {false, false, false, A}},
          {{{'p', A}}, {true, true, false, A}},
          {{{'p', B}}, {false, true, false, B}},
          {{{'r', C}}, {false, false, true, C}}}},
        {"release and new press in one tick still give an up tick",
         {{{{'p', A}}, {true, true, false, A}}, {{{'r', A}, {'p', B}}, {false, false, true, A}}, {{}, {true, true, false, B}}}},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so no held state or queued event leaks into the next.
        Input input;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            for (const Event& e : s.events) queue(input, e);
            input.sample();
            SCOPED_TRACE(c.name + ", tick " + std::to_string(i));
            EXPECT_EQ(input.down(), s.expect.down);
            EXPECT_EQ(input.held(), s.expect.held);
            EXPECT_EQ(input.up(), s.expect.up);
            EXPECT_EQ(input.position(), s.expect.position);
        }
        EXPECT_EQ(input.pendingEventCount(), 0U) << c.name;
    }
}

// The app leaving the foreground takes the pointer away: its lift may never arrive.
TEST(Input, ACancelledPressReadsAsOneReleaseThatIsNoTap) {
    Input input;
    input.press(A);
    input.sample();
    input.moveTo(B);
    input.cancel();
    // The earlier press was already taken by sample() and the cancel threw away the waiting move,
    // so no press is left in the queue.
    EXPECT_FALSE(input.pressWaiting());
    input.sample();
    EXPECT_TRUE(input.up());
    EXPECT_TRUE(input.cancelled());
    EXPECT_FALSE(input.held());
    // The release is reported at A, the last sampled point, and not at B.
    EXPECT_EQ(input.position(), A);  // what waited was dropped
    input.sample();
    EXPECT_FALSE(input.up());
    EXPECT_FALSE(input.cancelled());

    input.cancel();  // nothing held: no edge at all
    input.sample();
    EXPECT_FALSE(input.up());
    EXPECT_FALSE(input.held());
}

TEST(Input, APressAfterTheCancelWaitsForTheTickAfterTheRelease) {
    Input input;
    input.press(A);
    input.sample();
    input.cancel();
    input.press(B);
    // The cancel drops what was queued before it, not what follows. This press stays behind the
    // forced release, so the up tick is seen before the new down.
    EXPECT_TRUE(input.pressWaiting());
    input.sample();
    EXPECT_TRUE(input.up() && input.cancelled());
    input.sample();
    EXPECT_TRUE(input.down());
    EXPECT_FALSE(input.cancelled());
    EXPECT_EQ(input.position(), B);
    input.release(C);  // an ordinary lift is no cancel
    input.sample();
    EXPECT_TRUE(input.up());
    EXPECT_FALSE(input.cancelled());
}

TEST(Input, DeltaIsMovementSinceThePreviousTick) {
    Input input;
    input.press(A);
    input.sample();
    // Nothing was sampled before, so the first delta is measured from the origin and equals A.
    EXPECT_EQ(input.delta(), A);
    input.moveTo(B);
    input.moveTo(C);
    input.sample();
    // Both moves merge into one tick: from (10, 20) to (50, 60) is (40, 40), and the stop at B
    // leaves no trace.
    EXPECT_EQ(input.delta(), C - A);
    input.sample();
    // A tick without events must reset the delta instead of repeating the last one.
    EXPECT_EQ(input.delta(), glm::vec2(0.0F));
}

}  // namespace
}  // namespace engine
