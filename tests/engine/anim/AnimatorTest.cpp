/*
 * Drives an Animator through a real Scene in steps of 1/60 s and checks its state, its normalized
 * time and the exact tick at which each event is heard. The fixture builds controllers from small
 * state and event definitions, and its handlers append to one shared log stamped with the current
 * tick number. Expected ticks are therefore times multiplied by 60, and an extra or missing tick
 * shifts the stamps after it.
 */
#include "engine/anim/Animator.h"

#include "engine/scene/Scene.h"
#include "support/SceneTick.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kTick = 1.0F / 60.0F;

AnimatorStateDef state(std::string name, float length, bool loop, std::vector<AnimationEventDef> events = {}) {
    AnimatorStateDef s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

AnimationEventDef event(float time, std::string operation, int argument = 0) {
    AnimationEventDef e;
    e.time = time;
    e.operation = std::move(operation);
    e.argument = argument;
    return e;
}

// Does nothing itself; it serves as the owner of event handlers, whose enabled state and lifetime
// decide whether they are called.
class Receiver final : public Component {};

// A scene ticked the way the runtime ticks it; `heard` logs "operation:argument@tick".
class AnimatorTest : public ::testing::Test {
protected:
    // Declared before the references below, which are initialised from it in declaration order.
    Scene scene;
    double now = 0.0;
    int ticks = 0;
    GameObject& body = scene.createObject("Body");
    Receiver& receiver = body.addComponent<Receiver>();
    std::vector<std::string> heard;

    // The count goes up before the scene runs, so an event raised in the first tick is logged as
    // @1.
    void tick(float dt = kTick) {
        ++ticks;
        tickScene(scene, now, dt);
    }
    void run(int count) {
        for (int i = 0; i < count; ++i) tick();
    }

    // Every call adds another Animator to the same body. With no default state named, the first in
    // the list is played.
    Animator& make(std::vector<AnimatorStateDef> states, std::string defaultState = {}) {
        AnimatorControllerDef def;
        def.states = std::move(states);
        def.defaultState = std::move(defaultState);
        return body.addComponent<Animator>(std::move(def));
    }

    std::string line(const std::string& op, int arg) const {
        return op + ":" + std::to_string(arg) + "@" + std::to_string(ticks);
    }
    // The operation is captured by value because the handler outlives this call's argument.
    void listen(Animator& a, Component& owner, const std::string& op) {
        a.addEventHandler(owner, op, [this, op](int arg) { heard.push_back(line(op, arg)); });
    }
};

TEST_F(AnimatorTest, PlaysTheDefaultStateAndJumpsOnPlay) {
    Animator& a = make({state("Idle", 1.0F, true), state("Open", 0.5F, false)});
    EXPECT_EQ(a.currentState(), "Idle");
    run(15);
    EXPECT_NEAR(a.normalizedTime(), 0.25F, 1e-4F);
    // 75 ticks are 1.25 s of a 1 s loop, which leaves 0.25.
    run(60);
    EXPECT_NEAR(a.normalizedTime(), 0.25F, 1e-4F);  // wrapped once

    EXPECT_TRUE(a.play("Open"));
    EXPECT_EQ(a.currentState(), "Open");
    EXPECT_EQ(a.normalizedTime(), 0.0F);
    EXPECT_FALSE(a.isFading());
    run(60);
    EXPECT_EQ(a.normalizedTime(), 1.0F);  // a clip that does not loop holds its end

    EXPECT_FALSE(a.play("Missing"));
    EXPECT_EQ(a.currentState(), "Open");
    EXPECT_EQ(a.normalizedTime(), 1.0F);
}

TEST_F(AnimatorTest, NamedDefaultStateAndEmptyController) {
    EXPECT_EQ(make({state("Idle", 1.0F, true), state("Run", 1.0F, true)}, "Run").currentState(), "Run");
    Animator& empty = make({});
    EXPECT_EQ(empty.currentState(), "");
    EXPECT_FALSE(empty.play("Idle"));
    tick();
    EXPECT_EQ(empty.normalizedTime(), 0.0F);
}

TEST_F(AnimatorTest, EventsFireOnceAtTheTickThatReachesThem) {
    struct Case {
        float time;
        int tick;
    };
    // 60 ticks of 1/60 s reach 1 s exactly at tick 60; a time between two ticks waits for the later.
    const std::vector<Case> cases = {{0.0F, 1}, {0.01F, 1}, {0.25F, 15}, {0.5F, 30}, {0.51F, 31}, {1.0F, 60}};
    // The index travels as the event's argument, so the log shows which time fired. For example,
    // 0.51 s is 30.6 ticks and is heard at 31. The run goes on to tick 120 to show that a held end
    // does not repeat the event at 1 s.
    std::vector<AnimationEventDef> events;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        events.push_back(event(cases[i].time, "Hit", static_cast<int>(i)));
        expected.push_back("Hit:" + std::to_string(i) + "@" + std::to_string(cases[i].tick));
    }
    Animator& a = make({state("Attack", 1.0F, false, events)});
    listen(a, receiver, "Hit");
    run(120);
    EXPECT_EQ(heard, expected);
}

TEST_F(AnimatorTest, LoopingStateFiresAgainEveryPass) {
    // The events are listed out of time order on purpose; they must still be heard by time. The
    // pass lasts 30 ticks, and the event at 0 fires in the very tick that wraps.
    Animator& a = make({state("Run", 0.5F, true, {event(0.1F, "Step", 1), event(0.0F, "Step", 0)})});
    listen(a, receiver, "Step");
    run(60);
    EXPECT_EQ(heard, (std::vector<std::string>{"Step:0@1", "Step:1@6", "Step:0@30", "Step:1@36", "Step:0@60"}));

    heard.clear();
    // The pass has just begun and its event at 0 has been heard, so 1.2 s crosses 0.1, the wrap at
    // 0.5, 0.6, the wrap at 1.0 and 1.1, leaving the clip at 0.2 s.
    tick(1.2F);  // one long frame spans the rest of this pass and two more wraps
    EXPECT_EQ(heard, (std::vector<std::string>{"Step:1@61", "Step:0@61", "Step:1@61", "Step:0@61", "Step:1@61"}));
}

TEST_F(AnimatorTest, CrossFadeBlendsThenSettles) {
    Animator& a = make(
        {state("Idle", 2.0F, true, {event(0.5F, "IdleEvent")}), state("Attack", 1.0F, false, {event(0.0F, "Swing", 3)})});
    listen(a, receiver, "IdleEvent");
    listen(a, receiver, "Swing");
    run(15);
    EXPECT_TRUE(a.crossFade("Attack", 0.1F));  // 0.1 of Attack's 1 s: six ticks
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_TRUE(a.isFading());
    EXPECT_EQ(a.previousState(), "Idle");
    EXPECT_EQ(a.fadeWeight(), 0.0F);
    // 15 ticks are 0.25 s of Idle's 2 s.
    EXPECT_NEAR(a.previousNormalizedTime(), 0.125F, 1e-4F);

    run(3);
    EXPECT_NEAR(a.fadeWeight(), 0.5F, 1e-3F);
    EXPECT_NEAR(a.previousNormalizedTime(), 0.15F, 1e-4F);  // the outgoing pose keeps moving
    run(3);
    EXPECT_FALSE(a.isFading());
    EXPECT_EQ(a.fadeWeight(), 1.0F);
    EXPECT_EQ(a.previousState(), "");
    run(60);
    // The faded-out Idle passed 0.5 s during the fade without raising its event.
    EXPECT_EQ(heard, (std::vector<std::string>{"Swing:3@16"}));
}

TEST_F(AnimatorTest, CrossFadeRestartsTheCurrentStateAndZeroSwitchesAtOnce) {
    Animator& a = make({state("Attack", 0.5F, false, {event(0.25F, "SendDamage", 2)}), state("Idle", 1.0F, true)});
    listen(a, receiver, "SendDamage");
    run(30);
    a.crossFade("Attack", 0.1F);
    EXPECT_EQ(a.previousState(), "Attack");
    run(30);
    // The first pass reaches 0.25 s at tick 15. Fading to the same state at tick 30 starts it from
    // zero, so the event returns 15 ticks later, while the outgoing copy adds none.
    EXPECT_EQ(heard, (std::vector<std::string>{"SendDamage:2@15", "SendDamage:2@45"}));

    a.crossFade("Idle", 0.0F);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.isFading());
    EXPECT_FALSE(a.crossFade("Missing", 0.1F));
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, AFixedTimeFadeLastsItsSecondsWhateverTheStateLength) {
    Animator& a = make({state("Idle", 2.0F, true), state("Run", 0.6F, true)});
    // The two lengths tell this call apart from crossFade, whose duration is a fraction of the
    // target state: 0.1 there would mean 0.06 s into Run and 0.2 s into Idle.
    for (const char* target : {"Run", "Idle"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(a.crossFadeInFixedTime(target, 0.1F));  // six ticks
        run(3);
        EXPECT_NEAR(a.fadeWeight(), 0.5F, 1e-3F);
        run(3);
        EXPECT_FALSE(a.isFading());
    }
    EXPECT_FALSE(a.crossFadeInFixedTime("Missing", 0.1F));
    a.crossFadeInFixedTime("Run", 0.0F);
    EXPECT_FALSE(a.isFading());
    EXPECT_EQ(a.currentState(), "Run");
}

TEST_F(AnimatorTest, HandlerMayChangeStateMidWalk) {
    // Land and the first Late share a time, so both are due in tick 6. Once Land's handler
    // switches state, the rest of Jump's events are dropped, and the event at 0 of Idle waits for
    // the next tick.
    Animator& a = make({state("Jump", 1.0F, false, {event(0.1F, "Land"), event(0.1F, "Late"), event(0.2F, "Late")}),
                        state("Idle", 1.0F, true, {event(0.0F, "IdleStart")})});
    a.addEventHandler(receiver, "Land", [&] {
        heard.push_back(line("Land", 0));
        a.play("Idle");
    });
    listen(a, receiver, "Late");
    listen(a, receiver, "IdleStart");
    run(20);
    EXPECT_EQ(heard, (std::vector<std::string>{"Land:0@6", "IdleStart:0@7"}));
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, HandlerMayReplaceTheController) {
    Animator& a = make({state("A", 1.0F, false, {event(0.0F, "Swap", 1)})});
    // The controller is replaced while its own event is being delivered. Handlers belong to the
    // Animator and survive the swap, so each new controller raises its event at 0 one tick later
    // with the argument grown by one.
    a.addEventHandler(receiver, "Swap", [&](int arg) {
        heard.push_back(line("Swap", arg));
        AnimatorControllerDef def;
        def.states = {state("B", 1.0F, true, {event(0.0F, "Swap", arg + 1)})};
        a.setController(std::move(def));
    });
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"Swap:1@1", "Swap:2@2", "Swap:3@3"}));
    EXPECT_EQ(a.currentState(), "B");
}

TEST_F(AnimatorTest, HandlersLeaveWithTheirOwner) {
    Animator& a = make({state("Loop", 0.5F, true, {event(0.0F, "Hit", 7)})});
    GameObject& other = scene.createObject("Other");
    Receiver& doomed = other.addComponent<Receiver>();
    Receiver& sleeper = scene.createObject("Sleeper").addComponent<Receiver>();
    listen(a, doomed, "Hit");
    listen(a, sleeper, "Hit");
    a.addEventHandler(receiver, "Hit", [&](int arg) { heard.push_back("receiver " + line("Hit", arg)); });
    a.addEventHandler(receiver, "Other", [&] { heard.push_back("wrong operation"); });
    EXPECT_EQ(a.eventHandlerCount(), 4U);

    scene.destroy(other);  // asked for: never called again, though it lives until the tick ends
    sleeper.setEnabled(false);
    tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver Hit:7@1"}));
    // Only the destroyed owner's handler is dropped; the disabled owner's is skipped but stays
    // registered.
    EXPECT_EQ(a.eventHandlerCount(), 3U);

    heard.clear();
    sleeper.setEnabled(true);
    a.removeEventHandlers(receiver);
    run(30);
    // Removing by owner took both of receiver's handlers, whatever their operation. The re-enabled
    // owner hears the next wrap, at tick 30.
    EXPECT_EQ(heard, (std::vector<std::string>{"Hit:7@30"}));
    EXPECT_EQ(a.eventHandlerCount(), 1U);
}

TEST_F(AnimatorTest, HandlersAddedOrRemovedDuringAnEvent) {
    Animator& a = make({state("Loop", 0.5F, true, {event(0.0F, "Hit")})});
    // Declared ahead of the first handler, which captures it by reference and reads it only when
    // the event fires.
    Animator::HandlerId second = 0;
    a.addEventHandler(receiver, "Hit", [&] {
        heard.push_back(line("first", 0));
        a.removeEventHandler(second);
        listen(a, receiver, "Hit");
    });
    second = a.addEventHandler(receiver, "Hit", [&] { heard.push_back("removed before its turn"); });
    tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"first:0@1"}));
    run(29);
    // A handler added during an event waits for the next one: the one added at tick 1 is heard at
    // 30, the one added at 30 is not yet. Removing the same id again at tick 30 has no effect.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:0@1", "first:0@30", "Hit:0@30"}));
}

TEST_F(AnimatorTest, ParametersAndRates) {
    Animator& a = make({state("Run", 1.0F, true), state("Idle", 1.0F, true)});
    EXPECT_EQ(a.getFloat("RunSpeed"), 0.0F);
    EXPECT_FALSE(a.getBool("isOnAir"));
    a.setFloat("YAxis", 2.5F);
    a.setFloat("YAxis", -1.0F);
    a.setBool("isOnAir", true);
    EXPECT_EQ(a.getFloat("YAxis"), -1.0F);
    EXPECT_TRUE(a.getBool("isOnAir"));
    a.setBool("isOnAir", false);
    EXPECT_FALSE(a.getBool("isOnAir"));

    AnimatorControllerDef def;
    def.states = {state("Run", 1.0F, true)};
    def.states[0].speedParameter = "RunSpeed";
    a.setController(def);
    run(6);
    EXPECT_NEAR(a.normalizedTime(), 0.1F, 1e-4F);  // parameter never set: rate 1
    a.setFloat("RunSpeed", 2.0F);
    run(6);
    EXPECT_NEAR(a.normalizedTime(), 0.3F, 1e-4F);
    a.setSpeed(0.5F);
    // Both rates multiply: 2.0 from the parameter times 0.5 gives 1, so six ticks add 0.1.
    run(6);
    EXPECT_NEAR(a.normalizedTime(), 0.4F, 1e-4F);
    a.setSpeed(-3.0F);
    EXPECT_EQ(a.speed(), 0.0F);
}

TEST_F(AnimatorTest, StandsStillWhilePausedOrDisabled) {
    Animator& a = make({state("Open", 1.0F, false, {event(0.0F, "Open")})});
    listen(a, receiver, "Open");
    // A tick of zero length does not raise even an event at time 0. It still counts, so with ten
    // disabled ticks the event is heard at tick 12.
    tick(0.0F);
    a.setEnabled(false);
    run(10);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(a.normalizedTime(), 0.0F);
    a.setEnabled(true);
    tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"Open:0@12"}));
}

TEST_F(AnimatorTest, BadDataIsClamped) {
    // A length that is not positive becomes 1 s, and event times are pulled into the clip: 5 s to
    // its end at tick 60, -2 s to its start.
    Animator& a = make({state("Broken", -1.0F, false, {event(5.0F, "End"), event(-2.0F, "Begin")})});
    EXPECT_EQ(a.controller().states[0].length, 1.0F);
    listen(a, receiver, "End");
    listen(a, receiver, "Begin");
    run(70);
    EXPECT_EQ(heard, (std::vector<std::string>{"Begin:0@1", "End:0@60"}));
}

}  // namespace
}  // namespace engine
