/*
 * Plays tables of ticks against a key-driven pointer and the input it feeds, and checks what a
 * reader of that input sees after each tick. The order is the same throughout: the player's action
 * changes the pointer's state, beforeTick passes that state on to the Input, and sample makes it
 * readable as down, held, up and position. Pointer and input live through a whole case, so each
 * row builds on the rows before it.
 */
#include "engine/input/Input.h"
#include "engine/input/KeyPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Source = KeyPointer::Source;

constexpr glm::vec2 kRunAt{540.0F, 960.0F};
constexpr float kTick = 1.0F / 60.0F;
// Window pixels a tick of full steering drags, at a scale of 0.5 (a 540-wide window).
constexpr float kScale = 0.5F;
constexpr float kStep = KeyPointer::kSteerReferencePerSecond * kScale * kTick;

// Down and up mark the edges of a press. Held is true on the press tick and the ones after it, and
// already false on the release tick.
struct Tick {
    std::function<void(KeyPointer&, Input&)> before;  // what the player does before this tick
    bool down;
    bool held;
    bool up;
    float x;  // the pointer's x after the tick
};

struct Case {
    std::string name;
    std::vector<Tick> ticks;
};

void run(Source s, bool held, KeyPointer& p) { p.setRunHeld(s, held); }

TEST(KeyPointer, HoldsSteersAndTapsAsAFingerWould) {
    const auto nothing = [](KeyPointer&, Input&) {};
    const Case cases[] = {
        {"a run held is a press at the run point, let go a release",
         {{[](KeyPointer& p, Input&) { run(Source::Keyboard, true, p); }, true, true, false, kRunAt.x},
          {nothing, false, true, false, kRunAt.x},
          {[](KeyPointer& p, Input&) { run(Source::Keyboard, false, p); }, false, false, true, kRunAt.x}}},
        {"steering drags the held finger by the same step each tick",
         {{[](KeyPointer& p, Input&) {
               run(Source::Keyboard, true, p);
               // Steering set on the press tick shows from the next one: the finger lands on the
               // run point itself, then stands 1 and 2 steps away, and a steer of -0.5 brings it
               // back to 2 - 0.5 = 1.5 steps.
               p.setSteer(Source::Keyboard, 1.0F);
           },
           true, true, false, kRunAt.x},
          {nothing, false, true, false, kRunAt.x + kStep},
          {nothing, false, true, false, kRunAt.x + 2 * kStep},
          {[](KeyPointer& p, Input&) { p.setSteer(Source::Keyboard, -0.5F); }, false, true, false, kRunAt.x + 1.5F * kStep}}},
        {"steering without a run moves nothing: no finger is down",
         {{[](KeyPointer& p, Input&) { p.setSteer(Source::Keyboard, 1.0F); }, false, false, false, 0.0F},
          {nothing, false, false, false, 0.0F}}},
        {"two sources hold as one, and their steering adds up to full at most",
         {{[](KeyPointer& p, Input&) {
               run(Source::Keyboard, true, p);
               run(Source::Controller, true, p);
               // 1.0 + 1.0 is capped at 1.0, so the next tick moves by one kStep and not two. The
               // finger lifts only once both sources have let go, and the release tick adds no
               // step.
               p.setSteer(Source::Keyboard, 1.0F);
               p.setSteer(Source::Controller, 1.0F);
           },
           true, true, false, kRunAt.x},
          {[](KeyPointer& p, Input&) { run(Source::Keyboard, false, p); }, false, true, false, kRunAt.x + kStep},
          {[](KeyPointer& p, Input&) { run(Source::Controller, false, p); }, false, false, true, kRunAt.x + kStep}}},
        {"a tap lifts the running finger first, then presses and lets go where it taps",
         {{[](KeyPointer& p, Input&) { run(Source::Keyboard, true, p); }, true, true, false, kRunAt.x},
          {[](KeyPointer& p, Input& in) {
               // The run is still held here, so this tick only lifts the finger, with x left at
               // the run point. The press and release at x = 100 take the two ticks after it.
               p.tap(in, {100.0F, 200.0F});
           },
           false, false, true, kRunAt.x},
          {nothing, true, true, false, 100.0F},
          {nothing, false, false, true, 100.0F}}},
        {"a dropped hold presses again only when held again",
         {{[](KeyPointer& p, Input&) { run(Source::Keyboard, true, p); }, true, true, false, kRunAt.x},
          {[](KeyPointer& p, Input& in) {
               // The cancelled input reports the release, and the dropped hold keeps the quiet
               // tick after it from pressing again. The source need not let go before it holds
               // again.
               in.cancel();
               p.drop();
           },
           false, false, true, kRunAt.x},
          {nothing, false, false, false, kRunAt.x},
          {[](KeyPointer& p, Input&) { run(Source::Keyboard, true, p); }, true, true, false, kRunAt.x}}},
    };
    for (const Case& c : cases) {
        KeyPointer pointer;
        Input input;
        int n = 0;
        for (const Tick& t : c.ticks) {
            t.before(pointer, input);
            // Has to come before sample, or the action would show one tick late.
            pointer.beforeTick(input, kTick, kRunAt, kScale);
            input.sample();
            EXPECT_EQ(input.down(), t.down) << c.name << ", tick " << n;
            EXPECT_EQ(input.held(), t.held) << c.name << ", tick " << n;
            EXPECT_EQ(input.up(), t.up) << c.name << ", tick " << n;
            EXPECT_FLOAT_EQ(input.position().x, t.x) << c.name << ", tick " << n;
            ++n;
        }
    }
}

}  // namespace
}  // namespace engine
