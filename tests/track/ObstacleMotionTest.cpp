/*
 * Runs each obstacle's looping motion in a real runtime and compares its pose with expected values
 * at chosen ticks, mostly those where a step of the motion ends. Each entry of cases() holds a
 * builder and its probes; the parameterised test lets the builder fill a fresh scene, ticks
 * forward to each probe and reads one aspect of the transform. Rotations are compared as
 * attitudes, everything else axis by axis. The single tests at the end cover the sphere in
 * mid-stretch, a return without drift, and the choice of the nearer Euler target, which needs no
 * runtime.
 */
#include "engine/Runtime.h"
#include "engine/scene/Transform.h"
#include "track/Obstacle11_SpikeWall_Stab.h"
#include "track/Obstacle13_SpikePit.h"
#include "track/Obstacle15_SpikeBarrier_Spin.h"
#include "track/Obstacle16_RollingSpikeCylinder_Movement.h"
#include "track/Obstacle19_DualRotatingPendulums.h"
#include "track/Obstacle1_MovingLongBox.h"
#include "track/Obstacle1_MovingPanel.h"
#include "track/Obstacle2_MobileSphere.h"
#include "track/Obstacle3_ImmobileSphere.h"
#include "track/Obstacle4_Springs_Bounce.h"
#include "track/Obstacle5_Saw_Horizontal_Movement.h"
#include "track/Obstacle8_SlamHammer.h"
#include "track/Obstacle9_Axe.h"
#include "track/Obstacle_SelfSpinner.h"
#include "track/Obstacle_XMovement.h"
#include "track/Utility.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Scene;

// Every obstacle sits in a module placed off the origin and scaled, so a local move mistaken for
// a world one (or the reverse) shows.
constexpr glm::vec3 kModuleAt{10.0F, 1.0F, 2.0F};
constexpr float kModuleScale = 2.0F;

GameObject& module(Scene& s) {
    GameObject& m = s.createObject("Module");
    m.transform().setLocalPosition(kModuleAt);
    m.transform().setLocalScale(glm::vec3(kModuleScale));
    return m;
}

// Fields are set while the object is inactive, as a template fills them before the first frame.
template <class C>
GameObject& spawn(Scene& s, std::function<void(C&)> setup = {}, glm::vec3 localAt = {}) {
    GameObject& o = s.createObject("Obstacle", &module(s));
    o.setActive(false);
    o.transform().setLocalPosition(localAt);
    C& c = o.addComponent<C>();
    // With no setup given the component keeps its defaults; calling an empty std::function would
    // throw.
    if (setup) setup(c);
    o.setActive(true);
    return o;
}

// The pendulums' parts are children of the component's object; `watch` picks the one to read.
GameObject& pendulums(Scene& s, bool canRotate, int watch) {
    GameObject& o = s.createObject("Pendulums", &module(s));
    o.setActive(false);
    GameObject& p1 = s.createObject("Part1", &o);
    GameObject& p2 = s.createObject("Part2", &o);
    auto& c = o.addComponent<Obstacle19_DualRotatingPendulums>();
    c.rotatingPart1 = engine::Handle<GameObject>(p1);
    c.rotatingPart2 = engine::Handle<GameObject>(p2);
    c.canRotate = canRotate;
    o.setActive(true);
    // The parts are moved by the component on their parent, so a part has to be returned for
    // reading. Any number other than 1 picks the second.
    return watch == 1 ? p1 : p2;
}

// Says which reading of the transform a case is compared by. The choice between local and world
// matters, since the module's offset and scale make the two differ.
enum class Pose { LocalPosition, Position, LocalEuler, Euler, LocalScale };

// Probes of a case must be listed by rising tick. The test only runs forward, so an earlier tick
// listed later would be read at the time already reached.
struct Probe {
    int tick;  // 60 Hz ticks since the first frame, which is tick 1
    glm::vec3 value;
};

// The obstacle is built by a function because the parameters are made before any test has a scene
// to put it in.
struct MotionCase {
    std::string name;
    std::function<GameObject&(Scene&)> build;
    Pose pose;
    std::vector<Probe> probes;
};

// GoogleTest finds this by its name and the argument's type, and shows the case's name in its
// output where it would otherwise dump the object's bytes.
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

constexpr glm::vec3 kZero{0.0F};
constexpr glm::vec3 kOne{1.0F};
glm::vec3 x(float v) { return {v, 0.0F, 0.0F}; }
glm::vec3 y(float v) { return {0.0F, v, 0.0F}; }
glm::vec3 z(float v) { return {0.0F, 0.0F, v}; }

// In-sine eased half-way point of a half turn.
const float kHalfTurnAtHalfTime = 180.0F * (1.0F - std::cos(glm::pi<float>() / 4.0F));

std::vector<MotionCase> cases() {
    using LongBox = Obstacle1_MovingLongBox;
    using Panel = Obstacle1_MovingPanel;
    using Sphere = Obstacle2_MobileSphere;
    using Saw = Obstacle5_Saw_Horizontal_Movement;
    using Wall = Obstacle11_SpikeWall_Stab;
    using Spinner = Obstacle_SelfSpinner;
    // The sphere sits at the module's origin, so its ground is the module's own world position.
    // The jump height is added in world units, not doubled by the module's scale.
    const glm::vec3 ground = kModuleAt;
    const glm::vec3 top = kModuleAt + y(Utility::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT);
    const glm::vec3 squashed{1.15F, 0.65F, 1.0F};
    return {
        {"LongBoxSlidesLeftThenRight",
         [](Scene& s) -> GameObject& {
             // One second of movement is 60 ticks, with rests of 30 between. The box leaves at 30,
             // is at -5 by 90, waits until 120 and is home at 180; the next cycle brings it to -5
             // again at 270.
             return spawn<LongBox>(s, [](LongBox& c) {
                 c.moving = true;
                 c.movingTime = 1.0F;
             });
         },
         Pose::LocalPosition,
         {{30, kZero}, {90, x(-5)}, {120, x(-5)}, {180, kZero}, {270, x(-5)}}},
        {"LongBoxNotMovingStays", [](Scene& s) -> GameObject& { return spawn<LongBox>(s); }, Pose::LocalPosition, {{300, kZero}}},
        {"PanelFromLeft",
         [](Scene& s) -> GameObject& {
             // Each leg is 18 ticks of rest and 120 of movement, 138 in all, so the panel is
             // across at 138, back at 276 and across again at 414.
             return spawn<Panel>(s, [](Panel& c) {
                 c.horizontalMove = true;
                 c.movingFromLeft = true;
             });
         },
         Pose::LocalPosition,
         {{18, kZero}, {138, x(12)}, {276, kZero}, {414, x(12)}}},
        {"PanelFromRight",
         [](Scene& s) -> GameObject& { return spawn<Panel>(s, [](Panel& c) { c.horizontalMove = true; }); },
         Pose::LocalPosition,
         {{138, x(-12)}, {276, kZero}}},
        {"PanelFromTop",
         [](Scene& s) -> GameObject& {
             // With horizontalMove left off the panel moves vertically. One second of movement
             // after 18 ticks of rest ends at 78, and the way back at 156.
             return spawn<Panel>(s, [](Panel& c) {
                 c.movingFromTop = true;
                 c.verticalMovingTime = 1.0F;
             });
         },
         Pose::LocalPosition,
         {{78, y(-10)}, {156, kZero}}},
        {"PanelFromBottom",
         [](Scene& s) -> GameObject& { return spawn<Panel>(s, [](Panel& c) { c.verticalMovingTime = 1.0F; }); },
         Pose::LocalPosition,
         {{78, y(10)}, {156, kZero}}},
        // Up 42 ticks, down 42, squash 11 (0.175 s), then up again while stretching.
        {"SphereJumpsFromTheGroundInWorldY",
         [](Scene& s) -> GameObject& { return spawn<Sphere>(s); },
         Pose::Position,
         {{42, top}, {84, ground}, {95, ground}, {137, top}, {179, ground}}},
        {"SphereStartsInTheAir",
         [](Scene& s) -> GameObject& {
             // The start is a local position, so the world jump height is divided by the module's
             // scale to put the sphere exactly at the top of its jump. It falls for 42 ticks,
             // squashes for 11 until 53, and is up again at 53 + 42 = 95.
             return spawn<Sphere>(
                 s, [](Sphere& c) { c.initOnAir = true; }, y(Utility::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT / kModuleScale));
         },
         Pose::Position,
         {{42, ground}, {53, ground}, {95, top}}},
        {"SphereSquashesOnLandingOnly",
         [](Scene& s) -> GameObject& { return spawn<Sphere>(s); },
         Pose::LocalScale,
         {{42, kOne}, {84, kOne}, {95, squashed}, {106, kOne}, {179, kOne}, {190, squashed}}},
        {"ImmobileSpherePulses",
         [](Scene& s) -> GameObject& { return spawn<Obstacle3_ImmobileSphere>(s); },
         Pose::LocalScale,
         {{90, glm::vec3(1.5F)}, {180, glm::vec3(0.6F)}, {270, glm::vec3(1.5F)}}},
        {"SpringsBounceAlongX",
         [](Scene& s) -> GameObject& { return spawn<Obstacle4_Springs_Bounce>(s); },
         Pose::LocalScale,
         {{6, kOne}, {42, {1.5F, 1, 1}}, {123, {0.5F, 1, 1}}, {165, {1.5F, 1, 1}}}},
        {"SawFromLeft",
         [](Scene& s) -> GameObject& {
             // The range is set and the timing left at its default, which gives 168 ticks a leg.
             // The saw goes to +4 from the left, and to -4 in the next case, where moveFromLeft
             // stays off.
             return spawn<Saw>(s, [](Saw& c) {
                 c.moving = true;
                 c.moveFromLeft = true;
                 c.movementRange = 4.0F;
             });
         },
         Pose::LocalPosition,
         {{168, x(4)}, {336, kZero}, {504, x(4)}}},
        {"SawFromRight",
         [](Scene& s) -> GameObject& {
             return spawn<Saw>(s, [](Saw& c) {
                 c.moving = true;
                 c.movementRange = 4.0F;
             });
         },
         Pose::LocalPosition,
         {{168, x(-4)}, {336, kZero}}},
        {"SawNotMovingStays",
         [](Scene& s) -> GameObject& { return spawn<Saw>(s, [](Saw& c) { c.movementRange = 4.0F; }); },
         Pose::LocalPosition,
         {{400, kZero}}},
        {"HammerSlamsAndRises",
         [](Scene& s) -> GameObject& { return spawn<Obstacle8_SlamHammer>(s); },
         Pose::Euler,
         {{30, kZero}, {120, z(-45)}, {150, z(-45)}, {240, kZero}, {360, z(-45)}}},
        // Half-way through each swing the axe hangs straight down: it never swings over the top.
        {"AxeSwingsThroughTheBottom",
         [](Scene& s) -> GameObject& { return spawn<Obstacle9_Axe>(s); },
         Pose::LocalEuler,
         {{180, z(75)}, {270, kZero}, {360, z(-75)}, {450, kZero}, {540, z(75)}}},
        {"LeftSpikeWallRestsAtMinusRangeAndStabsToItsPlace",
         [](Scene& s) -> GameObject& { return spawn<Wall>(s, [](Wall& c) { c.leftSide = true; }); },
         Pose::LocalPosition,
         {{60, x(-2.7F)}, {90, x(-2.7F)}, {150, kZero}, {210, x(-2.7F)}, {300, kZero}}},
        {"RightSpikeWallGoesToMinusRangeFirstThenStabsFurther",
         [](Scene& s) -> GameObject& { return spawn<Wall>(s); },
         Pose::LocalPosition,
         {{60, x(-2.7F)}, {150, x(-5.4F)}, {210, x(-2.7F)}, {300, x(-5.4F)}}},
        {"SpikePitSlidesFromItsPlaceAndBack",
         [](Scene& s) -> GameObject& {
             // The pit starts at 3 and not at the module's origin, so returning to its own place
             // can be told from returning to zero. Each way takes 30 ticks of rest and 60 of
             // movement.
             return spawn<Obstacle13_SpikePit>(
                 s, [](Obstacle13_SpikePit& c) { c.movingTime = 1.0F; }, x(3));
         },
         Pose::LocalPosition,
         {{90, x(-4.5F)}, {180, x(3)}, {270, x(-4.5F)}, {360, x(3)}}},
        // 150: half turn; 170: recoil; 320: half turn back; 340: recoil home. Mid-swing probes show
        // the way back retraces the way out.
        {"SpikeBarrierSwingsHalfTurnsWithRecoil",
         [](Scene& s) -> GameObject& { return spawn<Obstacle15_SpikeBarrier_Spin>(s); },
         Pose::Euler,
         {{30, kZero},
          {90, z(kHalfTurnAtHalfTime)},
          {150, z(180)},
          {170, z(177.5F)},
          {260, z(177.5F - kHalfTurnAtHalfTime)},
          {320, z(-2.5F)},
          {340, kZero},
          {490, z(180)}}},
        {"RollingCylinderGoesRoundARectangle",
         [](Scene& s) -> GameObject& {
             // Each side of the rectangle takes 0.5 s of stall and 1 s of movement, 90 ticks
             // together. The corners come at 90 (z -3), 180 (y -2 as well), 270 (z back to 0) and
             // 360 (home), and the next round begins with z again. Different ranges for y and z
             // show up any mix-up of the two.
             return spawn<Obstacle16_RollingSpikeCylinder_Movement>(s, [](Obstacle16_RollingSpikeCylinder_Movement& c) {
                 c.yRange = 2.0F;
                 c.zRange = 3.0F;
                 c.phaseTime = 1.0F;
                 c.stallTime = 0.5F;
             });
         },
         Pose::LocalPosition,
         {{30, kZero}, {90, z(-3)}, {180, {0, -2, -3}}, {270, y(-2)}, {360, kZero}, {450, z(-3)}}},
        {"FirstPendulumLiftsFirst",
         [](Scene& s) -> GameObject& { return pendulums(s, true, 1); },
         Pose::LocalEuler,
         {{72, z(-60)}, {144, kZero}, {216, kZero}, {288, kZero}, {360, z(-60)}}},
        {"SecondPendulumLiftsWhenTheFirstIsDown",
         [](Scene& s) -> GameObject& { return pendulums(s, true, 2); },
         Pose::LocalEuler,
         {{72, kZero}, {144, kZero}, {216, z(60)}, {288, kZero}, {360, kZero}}},
        {"PendulumsThatCannotRotateStay",
         [](Scene& s) -> GameObject& { return pendulums(s, false, 1); },
         Pose::LocalEuler,
         {{400, kZero}}},
        {"XMovementSlidesInWorldX",
         [](Scene& s) -> GameObject& {
             // The range of 4 is a world distance: the probe at 90 expects the module's x less 4.
             // Moved by 4 in local units, the obstacle would be 8 away, as the module doubles its
             // children's offsets.
             return spawn<Obstacle_XMovement>(s, [](Obstacle_XMovement& c) {
                 c.moving = true;
                 c.movingRange = 4.0F;
                 c.movingTime = 1.0F;
                 c.stallTime = 0.5F;
             });
         },
         Pose::Position,
         {{30, kModuleAt}, {90, kModuleAt - x(4)}, {180, kModuleAt}}},
        {"XMovementNotMovingStays",
         [](Scene& s) -> GameObject& { return spawn<Obstacle_XMovement>(s); },
         Pose::Position,
         {{300, kModuleAt}}},
        // A full turn from 0 to 360 is real motion: three quarters in, the spinner faces 270°.
        {"SpinnerTurnsBeyond360",
         [](Scene& s) -> GameObject& {
             // A round of 2 s is 120 ticks, so the spinner gains 90° every 30 ticks. At 120 it has
             // turned by 360°, which is the same attitude as the zero expected there.
             return spawn<Spinner>(s, [](Spinner& c) {
                 c.spinningAxis = Spinner::spinAxis::y;
                 c.timePerRound = 2.0F;
             });
         },
         Pose::Euler,
         {{30, y(90)}, {60, y(180)}, {90, y(270)}, {120, kZero}, {150, y(90)}, {210, y(270)}}},
        {"AntiClockwiseSpinnerAboutZ",
         [](Scene& s) -> GameObject& {
             // Turning the other way, the spinner is at -90° after 30 ticks, where a clockwise one
             // would be at 90°. These are different attitudes, so a wrong direction fails at the
             // first probe.
             return spawn<Spinner>(s, [](Spinner& c) {
                 c.spinningAxis = Spinner::spinAxis::z;
                 c.timePerRound = 2.0F;
                 c.clockwise = false;
             });
         },
         Pose::Euler,
         {{30, z(-90)}, {90, z(-270)}, {120, kZero}}},
        {"SpinnerAboutXByDefault",
         [](Scene& s) -> GameObject& { return spawn<Spinner>(s, [](Spinner& c) { c.timePerRound = 4.0F; }); },
         Pose::Euler,
         {{60, x(90)}, {180, x(270)}}},
    };
}

glm::vec3 read(const GameObject& o, Pose pose) {
    const engine::Transform& t = o.transform();
    switch (pose) {
        case Pose::LocalPosition: return t.localPosition();
        case Pose::Position: return t.position();
        case Pose::LocalEuler: return t.localEulerAngles();
        case Pose::Euler: return t.eulerAngles();
        case Pose::LocalScale: return t.localScale();
    }
    // Not reached for the listed poses; it gives the function a result after a switch without a
    // default.
    return {};
}

// Rotations are compared as attitudes: Euler read-backs of one attitude may differ by whole turns.
bool sameAttitude(glm::vec3 a, glm::vec3 b) {
    // A quaternion and its negative stand for one attitude, hence the absolute value: 270° and
    // -90° about z give a dot product of -1 and count as equal. The product is the cosine of half
    // the angle between the two, so the margin of 1e-6 allows about 0.16°.
    return std::abs(glm::dot(engine::quatFromEuler(a), engine::quatFromEuler(b))) > 1.0F - 1e-6F;
}

class ObstacleMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ObstacleMotion, ReachesEveryStepBoundary) {
    engine::Runtime rt;
    const MotionCase& c = GetParam();
    // The obstacle must be in the scene before the first tick, because probes count from its first
    // frame.
    GameObject& watched = c.build(rt.scene());
    int tick = 0;
    for (const Probe& p : c.probes) {
        // Runs only the ticks still missing since the last probe: for probes at 30 and 90 that is
        // 30 and then 60. One runtime carries the whole case, so later probes also show errors
        // that build up over the cycles.
        while (tick < p.tick) {
            rt.tick();
            ++tick;
        }
        const glm::vec3 got = read(watched, c.pose);
        const bool rotation = c.pose == Pose::Euler || c.pose == Pose::LocalEuler;
        if (rotation) {
            EXPECT_TRUE(sameAttitude(got, p.value))
                << "tick " << p.tick << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
        } else {
            // Positions and scales are compared one axis at a time, so an axis that should stand
            // still is checked as well.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], p.value[i], 1e-3F) << "tick " << p.tick << " axis " << i;
        }
    }
    // One tween per step; the sphere's stretch briefly runs beside its take-off.
    EXPECT_LE(rt.tweens().count(), 2U);
}

// The case names become test names, so they must differ from each other and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cycles, ObstacleMotion, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MotionCase>& p) { return p.param.name; });

TEST(ObstacleMotionDetail, SphereStretchesOutWhileItTakesOff) {
    engine::Runtime rt;
    GameObject& sphere = spawn<Obstacle2_MobileSphere>(rt.scene());
    // Up 42, down 42 and squash 11 make 95 ticks, the moment of the deepest squash. Five more fall
    // inside the 11 ticks of stretching, so x and y must lie strictly between their squashed
    // values and 1 while the sphere has already left the ground.
    for (int i = 0; i < 95; ++i) rt.tick();
    EXPECT_FLOAT_EQ(sphere.transform().position().y, kModuleAt.y);  // squashed, still on the ground
    for (int i = 0; i < 5; ++i) rt.tick();
    const glm::vec3 s = sphere.transform().localScale();
    EXPECT_GT(sphere.transform().position().y, kModuleAt.y);
    EXPECT_LT(s.x, 1.15F);
    EXPECT_GT(s.x, 1.0F);
    EXPECT_GT(s.y, 0.65F);
    EXPECT_LT(s.y, 1.0F);
}

TEST(ObstacleMotionDetail, SpikePitComesBackExactlyEveryCycle) {
    engine::Runtime rt;
    GameObject& pit = spawn<Obstacle13_SpikePit>(
        rt.scene(), [](Obstacle13_SpikePit& c) { c.movingTime = 0.7F; }, x(1.3F));
    // The comparison is exact on purpose. A pit that added and subtracted its offset each cycle
    // could gather rounding errors, all the more as 1.3 has no exact float value; ten cycles give
    // such a drift time to show.
    for (int cycle = 1; cycle <= 10; ++cycle) {
        for (int i = 0; i < 144; ++i) rt.tick();  // (0.5 + 0.7) × 2 s
        EXPECT_EQ(pit.transform().localPosition().x, 1.3F) << "cycle " << cycle;
    }
}

TEST(ObstacleMotionDetail, ShortestEulerTargetStaysWithinHalfATurn) {
    struct Case {
        glm::vec3 current, target, expected;
    };
    // Each axis gets whole turns added or taken away until the target is at most 180° from the
    // current angle. From 285 to 75 the direct way is -210, passing through 180, so the target
    // becomes 75 + 360 = 435, which is +150 and passes through 360. From 75 to -75 is only -150,
    // so that target stays. The last row shows the axes handled separately: 350 becomes -10, 10
    // becomes 370 and 60 is kept.
    const Case table[] = {
        {{0, 0, 0}, {0, 0, -75}, {0, 0, -75}},         {{0, 0, 285}, {0, 0, 75}, {0, 0, 435}},
        {{0, 0, 75}, {0, 0, -75}, {0, 0, -75}},        {{0, 0, 300}, {0, 0, 0}, {0, 0, 360}},
        {{10, 350, 0}, {350, 10, 60}, {-10, 370, 60}},
    };
    for (const Case& c : table) {
        const glm::vec3 got = Utility::ShortestEulerTarget(c.current, c.target);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4F);
    }
}

}  // namespace
