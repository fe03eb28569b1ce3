#include "content/ObstacleBuilders.h"

#include "content/ProjectLayers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "track/FragileObstacle.h"
#include "track/Obstacle.h"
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
#include "track/Obstacle_RollingBall.h"
#include "track/Obstacle_SelfSpinner.h"
#include "track/Obstacle_XMovement.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using engine::GameObject;
using Material = std::shared_ptr<engine::Material>;
using Settings = engine::Collider::Settings;

// Scenery that holds an obstacle up (frames, posts) reads as part of the track, not as danger.
constexpr glm::vec4 kFrameColor{0.78F, 0.72F, 0.98F, 1.0F};
// Walls do not kill, so they must not wear the deadly colour: pale and see-through.
constexpr glm::vec4 kWallColor{0.55F, 0.86F, 1.0F, 0.8F};

// An entry's settings by name, each falling back to the kind's default.
class Params {
public:
    explicit Params(const ModuleData::Obstacle& data) : spec_(data) {}
    float number(const std::string& name, float fallback) const {
        for (const auto& [key, value] : spec_.params) {
            if (key == name) return value;
        }
        return fallback;
    }
    bool flag(const std::string& name, bool fallback) const { return number(name, fallback ? 1.0F : 0.0F) != 0.0F; }

private:
    const ModuleData::Obstacle& spec_;
};

GameObject& node(GameObject& parent, const std::string& name, glm::vec3 at, glm::vec3 euler = glm::vec3(0.0F)) {
    GameObject& obj = parent.scene().createObject(name, &parent);
    obj.transform().setLocalPosition(at);
    obj.transform().setLocalEulerAngles(euler);
    return obj;
}

GameObject& mesh(GameObject& parent, const std::string& name, const std::string& shape, glm::vec3 at, glm::vec3 scale,
                 const Material& material, glm::vec3 euler = glm::vec3(0.0F)) {
    GameObject& obj = node(parent, name, at, euler);
    obj.transform().setLocalScale(scale);
    auto& r = obj.addComponent<engine::MeshRenderer>();
    r.mesh = shape;
    r.material = material;
    return obj;
}

Material ownMaterial(glm::vec4 color) {
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    return m;
}

Settings box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0F)) {
    Settings s;
    s.shape = engine::ColliderShape::Box;
    s.size = size;
    s.center = center;
    return s;
}

Settings sphere(float radius, glm::vec3 center = glm::vec3(0.0F)) {
    Settings s;
    s.shape = engine::ColliderShape::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// Makes `obj` the part the runner touches: a trigger on `layer` beside the `Obstacle` that a
// super-powered runner smashes, hiding `shown`. The effect sits under `fxParent` so that hiding the
// parts never hides it.
void deadly(GameObject& obj, Settings volume, const std::vector<GameObject*>& shown, glm::vec4 fxColor,
            GameObject* fxParent = nullptr, int layer = project::kObstacleLayer) {
    obj.setLayer(layer);
    volume.isTrigger = true;
    obj.addComponent<engine::Collider>(volume);
    auto& obstacle = obj.addComponent<Obstacle>();
    GameObject& fxObj = obj.scene().createObject("SmashFx", fxParent != nullptr ? fxParent : &obj);
    auto& fx = fxObj.addComponent<engine::ParticleEffect>();
    fx.settings.look = "smash";
    fx.settings.color = fxColor;
    obstacle.explosionFx.emplace_back(fx);
    for (GameObject* part : shown) obstacle.meshs.emplace_back(*part);
}

// A row of spikes along local x centred on `base`, turned by `euler` from pointing up.
void spikes(GameObject& parent, int count, float span, glm::vec3 base, glm::vec3 euler, const Material& m) {
    for (int i = 0; i < count; ++i) {
        const float t = count == 1 ? 0.5F : static_cast<float>(i) / static_cast<float>(count - 1);
        mesh(parent, "Spike", "cone", base + glm::vec3(span * (t - 0.5F), 0.0F, 0.0F), glm::vec3(0.6F, 0.8F, 0.6F), m, euler);
    }
}

// A beam across the track at `height` on two posts over the rails, to hang things from; the root
// it stands under is not turned, only moved across.
void gantry(GameObject& root, float height) {
    const Material frame = ownMaterial(kFrameColor);
    mesh(root, "Beam", "box", {-root.transform().localPosition().x, height, 0.0F}, {13.0F, 0.5F, 0.5F}, frame);
    for (float side : {-6.3F, 6.3F}) {
        mesh(root, "Post", "box", {side - root.transform().localPosition().x, height / 2.0F, 0.0F}, {0.4F, height, 0.4F}, frame);
    }
}

using Builder = std::function<void(GameObject& root, const Params& p, const Material& m)>;

struct Kind {
    std::vector<std::string> params;
    int parts = 1;
    Builder build;
};

void longBox(GameObject& root, const Params& p, const Material& m) {
    GameObject& part = node(root, "LongBox", {0.0F, 0.9F, 0.0F});
    auto& motion = part.addComponent<Obstacle1_MovingLongBox>();
    motion.moving = p.flag("moving", true);
    motion.movingTime = p.number("movingTime", 1.0F);
    GameObject& body = mesh(part, "Mesh", "box", {}, {3.0F, 1.8F, 6.0F}, m);
    deadly(part, box({3.0F, 1.8F, 6.0F}), {&body}, m->color);
}

void panel(GameObject& root, const Params& p, const Material& m) {
    const bool horizontal = p.flag("horizontalMove", false);
    const bool fromLeft = p.flag("movingFromLeft", true);
    const bool fromTop = p.flag("movingFromTop", true);
    // A sliding panel starts at its first end; a gate starts raised when it first drops.
    const glm::vec3 start = horizontal ? glm::vec3(fromLeft ? -6.0F : 6.0F, 1.5F, 0.0F)
                                       : glm::vec3(0.0F, fromTop ? 11.5F : 1.5F, 0.0F);
    GameObject& part = node(root, "Panel", start);
    auto& motion = part.addComponent<Obstacle1_MovingPanel>();
    motion.horizontalMove = horizontal;
    motion.verticalMovingTime = p.number("verticalMovingTime", 1.0F);
    motion.movingFromLeft = fromLeft;
    motion.movingFromTop = fromTop;
    GameObject& body = mesh(part, "Mesh", "box", {}, {5.0F, 3.0F, 0.5F}, m);
    deadly(part, box({5.0F, 3.0F, 0.8F}), {&body}, m->color);
}

void mobileSphere(GameObject& root, const Params& p, const Material& m) {
    const bool inAir = p.flag("initOnAir", false);
    GameObject& part = node(root, "MobileSphere", {0.0F, inAir ? 13.2F : 1.2F, 0.0F});
    part.addComponent<Obstacle2_MobileSphere>().initOnAir = inAir;
    GameObject& body = mesh(part, "Mesh", "sphere", {}, glm::vec3(2.4F), m);
    deadly(part, sphere(1.2F), {&body}, m->color);
}

void pulseSphere(GameObject& root, const Params& /*p*/, const Material& m) {
    GameObject& part = node(root, "ImmobileSphere", {0.0F, 2.2F, 0.0F});
    part.addComponent<Obstacle3_ImmobileSphere>();
    GameObject& body = mesh(part, "Mesh", "sphere", {}, glm::vec3(3.0F), m);
    deadly(part, sphere(1.5F), {&body}, m->color);
}

// Fixed to the rail nearer its point, shooting out towards the middle.
void springs(GameObject& root, const Params& /*p*/, const Material& m) {
    const float inward = root.transform().localPosition().x <= 0.0F ? 1.0F : -1.0F;
    GameObject& pivot = node(root, "Springs", {0.0F, 1.0F, 0.0F});
    pivot.addComponent<Obstacle4_Springs_Bounce>();
    GameObject& arm = node(pivot, "Arm", {inward * 2.0F, 0.0F, 0.0F});
    GameObject& rod = mesh(arm, "Rod", "cylinder", {}, {0.5F, 2.0F, 0.5F}, m, {0.0F, 0.0F, 90.0F});
    GameObject& fist = mesh(arm, "Fist", "box", {inward * 1.6F, 0.0F, 0.0F}, {0.8F, 1.4F, 1.4F}, m);
    deadly(arm, box({4.0F, 1.4F, 1.4F}), {&rod, &fist}, m->color);
}

void saw(GameObject& root, const Params& p, const Material& m) {
    GameObject& carriage = node(root, "Saw", {0.0F, 0.9F, 0.0F});
    auto& motion = carriage.addComponent<Obstacle5_Saw_Horizontal_Movement>();
    motion.moving = p.flag("moving", true);
    motion.moveFromLeft = p.flag("moveFromLeft", true);
    motion.movementRange = p.number("movementRange", 4.0F);
    GameObject& blade = node(carriage, "Blade", {});
    auto& spin = blade.addComponent<Obstacle_SelfSpinner>();
    spin.spinningAxis = Obstacle_SelfSpinner::spinAxis::z;
    spin.timePerRound = 0.6F;
    mesh(blade, "Disc", "cylinder", {}, {3.0F, 0.15F, 3.0F}, m, {90.0F, 0.0F, 0.0F});
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0F;
        const glm::vec3 dir{glm::cos(glm::radians(a)), glm::sin(glm::radians(a)), 0.0F};
        mesh(blade, "Tooth", "cone", dir * 1.55F, glm::vec3(0.35F, 0.4F, 0.3F), m, {0.0F, 0.0F, a - 90.0F});
    }
    deadly(carriage, box({3.2F, 3.2F, 0.6F}), {&blade}, m->color);
}

// Its point is the pivot on the rail: the arm points across the track (local +x, so a yaw of 180
// hangs it from the right rail) and rests raised by 45 degrees until it slams flat.
void hammer(GameObject& root, const Params& /*p*/, const Material& m) {
    const Material frame = ownMaterial(kFrameColor);
    mesh(root, "Post", "box", {0.0F, 0.6F, 0.0F}, {0.8F, 1.2F, 0.8F}, frame);
    GameObject& pivot = node(root, "Hammer", {0.0F, 1.2F, 0.0F}, {0.0F, 0.0F, 45.0F});
    pivot.addComponent<Obstacle8_SlamHammer>();
    GameObject& handle = mesh(pivot, "Handle", "cylinder", {2.5F, 0.0F, 0.0F}, {0.4F, 2.5F, 0.4F}, m, {0.0F, 0.0F, 90.0F});
    GameObject& head = mesh(pivot, "Head", "box", {5.2F, 0.0F, 0.0F}, {1.6F, 1.6F, 2.4F}, m);
    deadly(pivot, box({6.0F, 1.6F, 2.4F}, {3.0F, 0.0F, 0.0F}), {&handle, &head}, m->color);
}

void axe(GameObject& root, const Params& p, const Material& m) {
    constexpr float kPivot = 8.0F;
    gantry(root, kPivot + 0.3F);
    GameObject& pivot = node(root, "Axe", {0.0F, kPivot, 0.0F});
    pivot.addComponent<Obstacle9_Axe>().timeARound = p.number("timeARound", 3.0F);
    GameObject& handle = mesh(pivot, "Handle", "cylinder", {0.0F, -3.25F, 0.0F}, {0.3F, 3.25F, 0.3F}, m);
    GameObject& bladeMesh = mesh(pivot, "BladeMesh", "box", {0.0F, -6.5F, 0.0F}, {2.6F, 1.6F, 0.35F}, m);
    GameObject& blade = node(pivot, "Blade", {0.0F, -6.5F, 0.0F});
    deadly(blade, box({2.6F, 1.6F, 0.8F}), {&handle, &bladeMesh}, m->color);
}

// Its point is the track's middle; the wall stabs out from the chosen side's rail.
void spikeWall(GameObject& root, const Params& p, const Material& m) {
    const bool left = p.flag("leftSide", true);
    // The left wall starts stabbed out and draws back 2.7; the right one starts 2.7 beyond its
    // rest and stabs out to 5.4 from its start (see Obstacle11_SpikeWall_Stab).
    GameObject& part = node(root, "SpikeWall", {left ? -4.0F : 9.4F, 1.0F, 0.0F});
    part.addComponent<Obstacle11_SpikeWall_Stab>().leftSide = left;
    GameObject& look = node(part, "Look", {});
    mesh(look, "Mesh", "box", {}, {4.0F, 2.0F, 1.2F}, m);
    const float out = left ? 1.0F : -1.0F;
    for (float y : {-0.5F, 0.5F}) {
        for (float z : {-0.3F, 0.3F})
            mesh(look, "Spike", "cone", {out * 2.3F, y, z}, glm::vec3(0.5F, 0.6F, 0.5F), m, {0.0F, 0.0F, -out * 90.0F});
    }
    deadly(part, box({4.6F, 2.0F, 1.2F}, {out * 0.3F, 0.0F, 0.0F}), {&look}, m->color);
}

void spikePit(GameObject& root, const Params& p, const Material& m) {
    GameObject& part = node(root, "SpikePit", {0.0F, 0.05F, 0.0F});
    part.addComponent<Obstacle13_SpikePit>().movingTime = p.number("movingTime", 1.0F);
    GameObject& look = node(part, "Look", {});
    mesh(look, "Plate", "box", {}, {4.0F, 0.1F, 4.0F}, m);
    for (float z : {-1.3F, 0.0F, 1.3F}) spikes(look, 3, 2.6F, {0.0F, 0.45F, z}, {}, m);
    deadly(part, box({4.0F, 1.0F, 4.0F}, {0.0F, 0.5F, 0.0F}), {&look}, m->color);
}

// Its point is the hub; the bar lies flat to +x and swings over the top to -x and back.
void spikeBarrier(GameObject& root, const Params& /*p*/, const Material& m) {
    GameObject& pivot = node(root, "SpikeBarrier", {0.0F, 0.6F, 0.0F});
    pivot.addComponent<Obstacle15_SpikeBarrier_Spin>();
    GameObject& hub = mesh(pivot, "Hub", "cylinder", {}, {1.2F, 0.6F, 1.2F}, m, {90.0F, 0.0F, 0.0F});
    GameObject& look = node(pivot, "Look", {});
    mesh(look, "Bar", "box", {2.9F, 0.0F, 0.0F}, {5.6F, 0.6F, 0.6F}, m);
    spikes(look, 4, 4.5F, {2.9F, 0.6F, 0.0F}, {}, m);
    deadly(pivot, box({5.6F, 1.2F, 1.0F}, {2.9F, 0.2F, 0.0F}), {&hub, &look}, m->color);
}

void rollingCylinder(GameObject& root, const Params& p, const Material& m) {
    GameObject& part = node(root, "SpikeCylinder", {});
    auto& motion = part.addComponent<Obstacle16_RollingSpikeCylinder_Movement>();
    motion.yRange = p.number("yRange", 2.0F);
    motion.zRange = p.number("zRange", 4.0F);
    motion.phaseTime = p.number("phaseTime", 1.0F);
    motion.stallTime = p.number("stallTime", 0.5F);
    // It starts at the top of its rectangle, so the lowest leg rolls on the floor.
    part.transform().setLocalPosition({0.0F, 1.0F + motion.yRange, 0.0F});
    GameObject& look = node(part, "Look", {});
    mesh(look, "Drum", "cylinder", {}, {2.0F, 2.5F, 2.0F}, m, {0.0F, 0.0F, 90.0F});
    for (float a : {0.0F, 90.0F, 180.0F, 270.0F}) {
        const glm::vec3 dir{0.0F, glm::cos(glm::radians(a)), glm::sin(glm::radians(a))};
        spikes(look, 3, 3.6F, dir * 1.1F, {a, 0.0F, 0.0F}, m);
    }
    deadly(part, box({5.0F, 2.4F, 2.4F}), {&look}, m->color);
}

void pendulums(GameObject& root, const Params& p, const Material& m) {
    constexpr float kPivot = 8.0F;
    gantry(root, kPivot + 0.3F);
    auto& motion = root.addComponent<Obstacle19_DualRotatingPendulums>();
    motion.canRotate = p.flag("canRotate", true);
    for (int i = 0; i < 2; ++i) {
        GameObject& pivot = node(root, i == 0 ? "Pendulum1" : "Pendulum2", {i == 0 ? -3.0F : 3.0F, kPivot, 0.0F});
        (i == 0 ? motion.rotatingPart1 : motion.rotatingPart2) = engine::Handle<GameObject>(pivot);
        GameObject& rod = mesh(pivot, "Rod", "cylinder", {0.0F, -3.3F, 0.0F}, {0.25F, 3.3F, 0.25F}, m);
        GameObject& bob = node(pivot, "Bob", {0.0F, -6.6F, 0.0F});
        GameObject& ball = mesh(bob, "Mesh", "sphere", {}, glm::vec3(2.4F), m);
        deadly(bob, sphere(1.2F), {&rod, &ball}, m->color);
    }
}

void slider(GameObject& root, const Params& p, const Material& m) {
    GameObject& part = node(root, "Slider", {0.0F, 1.0F, 0.0F});
    auto& motion = part.addComponent<Obstacle_XMovement>();
    motion.moving = p.flag("moving", true);
    motion.movingRange = p.number("movingRange", 4.0F);
    motion.movingTime = p.number("movingTime", 1.0F);
    motion.stallTime = p.number("stallTime", 0.5F);
    GameObject& body = mesh(part, "Mesh", "box", {}, {2.5F, 2.0F, 2.0F}, m);
    deadly(part, box({2.5F, 2.0F, 2.0F}), {&body}, m->color);
}

// A spiked bar spinning about its middle: flat over the floor about y, a windmill about z.
void spinner(GameObject& root, const Params& p, const Material& m) {
    const int axis = std::clamp(static_cast<int>(p.number("spinningAxis", 1.0F)), 0, 2);
    GameObject& part = node(root, "Spinner", {0.0F, axis == 2 ? 4.0F : 1.0F, 0.0F});
    auto& motion = part.addComponent<Obstacle_SelfSpinner>();
    motion.spinningAxis = static_cast<Obstacle_SelfSpinner::spinAxis>(axis);
    motion.timePerRound = p.number("timePerRound", 2.0F);
    motion.clockwise = p.flag("clockwise", true);
    GameObject& bar = mesh(part, "Bar", "box", {}, {7.0F, 0.7F, 0.7F}, m);
    GameObject& hub = mesh(part, "Hub", "sphere", {}, glm::vec3(1.2F), m);
    deadly(part, box({7.0F, 0.8F, 0.8F}), {&bar, &hub}, m->color);
}

// Its point is the line that sets it off; the ball waits ahead on the right and rolls across
// towards the runner's left once anything crosses that line.
void rollingBall(GameObject& root, const Params& p, const Material& m) {
    // Clear of the floor and the rails: they share its layer and would set it off.
    GameObject& sensor = node(root, "Sensor", {-root.transform().localPosition().x, 1.6F, 0.0F});
    Settings zone = box({11.0F, 3.0F, 2.0F});
    zone.isTrigger = true;
    sensor.addComponent<engine::Collider>(zone);
    auto& motion = sensor.addComponent<Obstacle_RollingBall>();
    motion.duration = p.number("duration", 1.5F);
    motion.pathType = p.flag("smooth", false) ? engine::PathType::Smooth : engine::PathType::Straight;
    GameObject& ball = node(root, "Ball", {4.5F, 1.2F, 24.0F});
    GameObject& shown = mesh(ball, "Mesh", "sphere", {}, glm::vec3(2.4F), m);
    deadly(ball, sphere(1.2F), {&shown}, m->color);
    motion.theBall = engine::Handle<GameObject>(ball);
    const glm::vec3 path[] = {{0.5F, 1.2F, 22.0F}, {-3.0F, 1.2F, 17.0F}, {-4.5F, 1.2F, 11.0F}};
    for (glm::vec3 at : path) motion.tranPaths.emplace_back(node(root, "PathNode", at));
}

// A crate held in the air for a moment, then dropped to tumble onto the track: its body is solid
// on the Default layer so it lands on the floor, and a child senses the runner.
void fragile(GameObject& root, const Params& /*p*/, const Material& m) {
    GameObject& crate = node(root, "FragileCrate", {0.0F, 2.5F, 0.0F}, {0.0F, 20.0F, 12.0F});
    crate.addComponent<engine::Collider>(box(glm::vec3(2.0F)));
    engine::Rigidbody::Settings held;
    held.constraints = engine::RigidbodyConstraints::FreezeAll;
    auto& body = crate.addComponent<engine::Rigidbody>(held);
    crate.addComponent<FragileObstacle>().rig = engine::Handle<engine::Rigidbody>(body);
    mesh(crate, "Mesh", "box", {}, glm::vec3(2.0F), m);
    GameObject& sense = node(crate, "Hurt", {});
    // Hiding the crate takes its body out of the way too; the effect stays outside it.
    deadly(sense, box(glm::vec3(2.2F)), {&crate}, m->color, &root);
}

const std::map<std::string, Kind>& kinds() {
    static const std::map<std::string, Kind> table = {
        {"longBox", {{"moving", "movingTime"}, 1, longBox}},
        {"panel", {{"horizontalMove", "verticalMovingTime", "movingFromLeft", "movingFromTop"}, 1, panel}},
        {"mobileSphere", {{"initOnAir"}, 1, mobileSphere}},
        {"pulseSphere", {{}, 1, pulseSphere}},
        {"springs", {{}, 1, springs}},
        {"saw", {{"moving", "moveFromLeft", "movementRange"}, 1, saw}},
        {"hammer", {{}, 1, hammer}},
        {"axe", {{"timeARound"}, 1, axe}},
        {"spikeWall", {{"leftSide"}, 1, spikeWall}},
        {"spikePit", {{"movingTime"}, 1, spikePit}},
        {"spikeBarrier", {{}, 1, spikeBarrier}},
        {"rollingCylinder", {{"yRange", "zRange", "phaseTime", "stallTime"}, 1, rollingCylinder}},
        {"pendulums", {{"canRotate"}, 2, pendulums}},
        {"slider", {{"moving", "movingRange", "movingTime", "stallTime"}, 1, slider}},
        {"spinner", {{"spinningAxis", "timePerRound", "clockwise"}, 1, spinner}},
        {"rollingBall", {{"duration", "smooth"}, 1, rollingBall}},
        {"fragile", {{}, 1, fragile}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& ObstacleBuilders::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const auto& [name, kind] : kinds()) out.push_back(name);
        return out;
    }();
    return all;
}

bool ObstacleBuilders::knows(const std::string& type) { return kinds().contains(type); }

const std::vector<std::string>& ObstacleBuilders::params(const std::string& type) {
    static const std::vector<std::string> none;
    const auto found = kinds().find(type);
    return found == kinds().end() ? none : found->second.params;
}

int ObstacleBuilders::parts(const std::string& type) {
    const auto found = kinds().find(type);
    return found == kinds().end() ? 0 : found->second.parts;
}

void ObstacleBuilders::build(engine::GameObject& moduleRoot, const ModuleData::Obstacle& data, const Material& material) {
    const auto found = kinds().find(data.type);
    if (found == kinds().end()) return;
    GameObject& root = node(moduleRoot, data.type, data.at, {0.0F, data.yaw, 0.0F});
    found->second.build(root, Params(data), material);
}

void ObstacleBuilders::wall(engine::GameObject& moduleRoot, float z, bool gapRight) {
    GameObject& root = node(moduleRoot, "Wall", {gapRight ? -kWallHalfWidth : kWallHalfWidth, 0.0F, z});
    GameObject& panel = mesh(root, "Panel", "box", {0.0F, 2.0F, 0.0F}, {2.0F * kWallHalfWidth, 4.0F, 0.6F},
                             ownMaterial(kWallColor));
    // Solid, so the runner's capsule slides along its face towards the gap; hiding the panel on a
    // smash takes this out of the way.
    Settings solid = box(glm::vec3(1.0F));
    solid.isStatic = true;
    panel.addComponent<engine::Collider>(solid);
    // Deeper than the panel, so a super-powered runner is sensed before the panel stops it.
    deadly(root, box({2.0F * kWallHalfWidth, 4.0F, kWallSenseDepth}, {0.0F, 2.0F, 0.0F}), {&panel}, kWallColor, nullptr,
           project::kWallLayer);
}
