/*
 * Checks when a scene calls component hooks, when requested changes take effect, and what its
 * queries and prefabs return. Small components write journals or count their updates; a test
 * changes the scene, runs ticks with tickScene, which moves the time variable on, and compares the
 * result. The rule behind much of it is that waking and enabling happen at once, Start and the
 * updates wait for a tick, and destruction is carried out at a tick's end. References to destroyed
 * objects must not be used after that tick, so the tests ask handles instead.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "support/SceneTick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Scene;

// Writes every hook it receives into a shared journal.
struct Recorder : engine::Component {
    // The journal is held by reference. Locals are destroyed in reverse order, so a test must
    // declare its journal before its scene. The tag tells recorders apart when several share one
    // journal.
    explicit Recorder(std::vector<std::string>& journal, std::string tag = "r") : log(journal), id(std::move(tag)) {}
    void Awake() override { log.push_back(id + ":Awake"); }
    void OnEnable() override { log.push_back(id + ":OnEnable"); }
    void Start() override { log.push_back(id + ":Start"); }
    void Update() override { log.push_back(id + ":Update"); }
    void LateUpdate() override { log.push_back(id + ":LateUpdate"); }
    void OnDisable() override { log.push_back(id + ":OnDisable"); }
    void OnDestroy() override { log.push_back(id + ":OnDestroy"); }
    std::vector<std::string>& log;
    std::string id;
};

// Adding to an active object runs Awake and OnEnable on the spot, while Start waits for the first
// tick and runs once. The third tick still gives Update and LateUpdate, because destroy only marks
// the object; OnDisable and OnDestroy follow at the end of that tick.
TEST(SceneLifecycle, HooksRunInDocumentedOrder) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& obj = scene.createObject("a");
    obj.addComponent<Recorder>(log);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    tickScene(scene, t);
    tickScene(scene, t);
    scene.destroy(obj);
    tickScene(scene, t);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:Update",
                                             "r:LateUpdate", "r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST(SceneLifecycle, InactiveObjectDefersAwakeUntilActivated) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& parent = scene.createObject("parent");
    // The child's own flag is never touched: an inactive parent is enough to hold back its hooks,
    // even when a component is added and a tick runs.
    parent.setActive(false);
    GameObject& child = scene.createObject("child", &parent);
    child.addComponent<Recorder>(log);
    tickScene(scene, t);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    // A second round of switching must bring OnDisable and then OnEnable with no Awake between
    // them, which is what the last two entries show.
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(log.back(), "r:OnEnable");
    EXPECT_EQ(log[log.size() - 2], "r:OnDisable");
}

TEST(SceneLifecycle, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    auto& r = scene.createObject("a").addComponent<Recorder>(log);
    r.setEnabled(false);
    // Drops what adding and disabling wrote, so that the next check sees the tick alone.
    log.clear();
    tickScene(scene, t);
    EXPECT_TRUE(log.empty());
    log.clear();
    // Start was held back, not lost: it comes in the first tick after enabling, ahead of that
    // tick's Update.
    r.setEnabled(true);
    tickScene(scene, t);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST(SceneLifecycle, ComponentsThatGoLiveLateStillRunInTheOrderTheyWereAdded) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& first = scene.createObject("first");
    first.setActive(false);
    first.addComponent<Recorder>(log, "first");
    scene.createObject("second").addComponent<Recorder>(log, "second");
    // Only "second" is live here, so it uses up its Start in this tick. That is why the expected
    // journal below has a Start for "first" alone, and why "first" joining later must still be put
    // ahead of it.
    tickScene(scene, t);
    first.setActive(true);
    // Off and on again within the tick: one entry in each list, not two.
    first.setActive(false);
    first.setActive(true);
    log.clear();
    tickScene(scene, t);
    EXPECT_EQ(
        log, (std::vector<std::string>{"first:Start", "first:Update", "second:Update", "first:LateUpdate", "second:LateUpdate"}));
}

// Has an Update and no LateUpdate: the scene stops calling the default one after its first call.
struct Counter : engine::Component {
    void Update() override { ++updates; }
    int updates = 0;
};

TEST(SceneLifecycle, ADisabledComponentUpdatesAgainOnceEnabledAndAnInactiveOneNever) {
    Scene scene;
    double t = 0;
    GameObject& hidden = scene.createObject("preview");
    hidden.setActive(false);
    auto& never = hidden.addComponent<Counter>();
    auto& counter = scene.createObject("shown").addComponent<Counter>();
    for (int i = 0; i < 3; ++i) tickScene(scene, t);
    counter.setEnabled(false);
    tickScene(scene, t);
    counter.setEnabled(true);
    tickScene(scene, t);
    // Three ticks before disabling, none while disabled and one after enabling make 4. The hidden
    // object is never activated, so its counter stays at 0.
    EXPECT_EQ(counter.updates, 4);
    EXPECT_EQ(never.updates, 0);
}

// Pauses its own Update as told, and counts the Updates it gets.
struct Napper : engine::Component {
    // The journal is optional: with the default null pointer only the counter records an update.
    explicit Napper(std::vector<std::string>* journal = nullptr, std::string tag = "n") : log(journal), id(std::move(tag)) {}
    void Update() override {
        ++updates;
        if (log != nullptr) log->push_back(id + ":Update");
        // The update that asks for the pause has already been counted. A timed nap goes before an
        // open-ended one, and each request is cleared once used, so a single request gives a
        // single pause.
        if (napUntil > 0.0) {
            pauseUpdateUntil(napUntil);
            napUntil = 0.0;
        } else if (napNow) {
            pauseUpdate();
            napNow = false;
        }
    }
    // Lets a test resume the component from outside its own Update.
    void wake() { resumeUpdate(); }
    bool paused() const { return updatePaused(); }
    std::vector<std::string>* log;
    std::string id;
    int updates = 0;
    bool napNow = false;
    double napUntil = 0.0;
};

TEST(SceneLifecycle, APausedComponentGetsNoUpdateUntilResumedInItsOwnPlace) {
    std::vector<std::string> log;
    Scene scene;
    double t = 0;
    auto& a = scene.createObject("a").addComponent<Napper>(&log, "a");
    scene.createObject("b").addComponent<Napper>(&log, "b");
    tickScene(scene, t);
    // Takes effect inside the next tick: "a" still gets that Update and pauses itself in it, so
    // the journal is cleared only afterwards.
    a.napNow = true;
    tickScene(scene, t);
    log.clear();
    for (int i = 0; i < 3; ++i) tickScene(scene, t);
    EXPECT_EQ(log, (std::vector<std::string>{"b:Update", "b:Update", "b:Update"}));
    EXPECT_TRUE(a.paused());
    a.wake();
    log.clear();
    tickScene(scene, t);
    // "a" comes first again, because resuming gives it back the place it had by order of adding
    // and does not put it at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "b:Update"}));
}

TEST(SceneLifecycle, AWakeUpComesAtTheFirstTickThatReachesItsTimeAndAStaleOneIsIgnored) {
    Scene scene;
    double t = 0;
    // A quarter is exact in binary, so the fourth tick reaches 1.0 exactly and the wake-up time is
    // met without rounding.
    const float dt = 0.25F;
    auto& sleeper = scene.createObject("sleeper").addComponent<Napper>();
    auto& early = scene.createObject("early").addComponent<Napper>();
    tickScene(scene, t, dt);  // t = 0.25
    sleeper.napUntil = 1.0;
    early.napUntil = 1.0;
    tickScene(scene, t, dt);  // 0.5: both nap until 1.0
    tickScene(scene, t, dt);  // 0.75
    EXPECT_EQ(sleeper.updates, 2);
    // Woken by hand, then told to nap for good: the old wake-up must not bring it back.
    early.wake();
    // "early" is awake for the tick at 1.0, so it updates a third time and pauses in that update.
    // The sleeper goes on from 3 to 7 over four more ticks while "early" stays at 3.
    early.napNow = true;
    tickScene(scene, t, dt);  // 1.0: the sleeper is due
    EXPECT_EQ(sleeper.updates, 3);
    EXPECT_EQ(early.updates, 3);
    for (int i = 0; i < 4; ++i) tickScene(scene, t, dt);
    EXPECT_EQ(sleeper.updates, 7);
    EXPECT_EQ(early.updates, 3);
    EXPECT_TRUE(early.paused());
}

TEST(SceneLifecycle, APausedComponentStaysPausedAcrossDeactivationAndItsDestructionForgetsTheWakeUp) {
    Scene scene;
    double t = 0;
    GameObject& holder = scene.createObject("holder");
    auto& napper = holder.addComponent<Napper>();
    auto& doomed = scene.createObject("doomed").addComponent<Napper>();
    tickScene(scene, t);
    napper.napNow = true;
    // Leaves a timed wake-up outstanding when the object is destroyed, so the ticks below run on
    // with a wake-up whose component is gone.
    doomed.napUntil = t + 0.05;
    tickScene(scene, t);
    // Going inactive and active again must not clear the pause: the count stays at 2 until wake()
    // is called.
    holder.setActive(false);
    holder.setActive(true);
    scene.destroy(doomed.gameObject());
    for (int i = 0; i < 6; ++i) tickScene(scene, t);
    EXPECT_EQ(napper.updates, 2);
    EXPECT_EQ(scene.componentCount(), 1U);
    napper.wake();
    tickScene(scene, t);
    EXPECT_EQ(napper.updates, 3);
}

TEST(SceneLifecycle, AFewDestroyedAmongManyLeaveTheRestInTheirOrder) {
    Scene scene;
    double t = 0;
    std::vector<Counter*> all;
    for (int i = 0; i < 200; ++i) all.push_back(&scene.createObject("c").addComponent<Counter>());
    tickScene(scene, t);
    // Destroys components, not their objects. The choice covers the first, the last, two
    // neighbours and one in the middle, the places where closing gaps in a list could upset the
    // order of the rest.
    for (int i : {0, 57, 58, 120, 199}) scene.destroy(*all[static_cast<std::size_t>(i)]);
    tickScene(scene, t);
    ASSERT_EQ(scene.componentCount(), 195U);
    std::vector<Counter*> left = scene.findObjectsOfType<Counter>();
    std::vector<Counter*> expected;
    for (int i = 0; i < 200; ++i) {
        // The five destroyed entries in the vector now dangle, so their indices are skipped and
        // never dereferenced.
        if (i != 0 && i != 57 && i != 58 && i != 120 && i != 199) expected.push_back(all[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(left, expected);
    // One update per tick over two ticks: a component skipped or called twice while the list
    // shrank would show here.
    for (Counter* c : left) EXPECT_EQ(c->updates, 2);
}

// A component that adds another component and asks for destruction from inside Update.
struct Spawner : engine::Component {
    explicit Spawner(std::vector<std::string>& journal) : log(journal) {}
    void Update() override {
        // Without this guard a further Update would spawn another object.
        if (spawned) return;
        spawned = true;
        gameObject().scene().createObject("late").addComponent<Recorder>(log, "late");
        // This only marks the object, so the component and its log can still be used on the next
        // line. The entry is written last, which is why the newcomer's Awake and OnEnable stand
        // before it in the journal.
        gameObject().scene().destroy(gameObject());
        log.push_back("spawner:Update");
    }
    std::vector<std::string>& log;
    bool spawned = false;
};

TEST(SceneLifecycle, ChangesDuringATickTakeEffectAtItsEnd) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& a = scene.createObject("spawner");
    a.addComponent<Spawner>(log);
    // Added after the spawner, so its Update comes after the destruction was asked for and shows
    // that the doomed object finishes its tick.
    a.addComponent<Recorder>(log, "sibling");
    engine::Handle<GameObject> handle(a);
    log.clear();
    tickScene(scene, t);
    // The doomed object still updates this tick; the newcomer wakes at once but starts next tick.
    EXPECT_EQ(log, (std::vector<std::string>{"sibling:Start", "late:Awake", "late:OnEnable", "spawner:Update", "sibling:Update",
                                             "sibling:LateUpdate", "sibling:OnDisable", "sibling:OnDestroy"}));
    EXPECT_FALSE(handle);
    log.clear();
    tickScene(scene, t);
    EXPECT_EQ(log, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST(SceneLifecycle, DelayedDestructionWaitsForGameTime) {
    Scene scene;
    double t = 0;
    GameObject& obj = scene.createObject("a");
    engine::Handle<GameObject> h(obj);
    // While the delay runs the object does not count as pending destruction. It is still there
    // after 29 ticks and gone after 31.
    scene.destroy(obj, 0.5F);
    for (int i = 0; i < 29; ++i) tickScene(scene, t);
    EXPECT_TRUE(h);
    EXPECT_FALSE(h->isDestroyPending());
    tickScene(scene, t);
    tickScene(scene, t);
    EXPECT_FALSE(h);
}

TEST(SceneLifecycle, DestroyingAParentTakesChildrenAndHandlesGoNull) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& parent = scene.createObject("p");
    GameObject& child = scene.createObject("c", &parent);
    auto& rec = child.addComponent<Recorder>(log, "c");
    engine::Handle<GameObject> hc(child);
    engine::Handle<Recorder> hr(rec);
    // Only the parent is named; the child and its component go with it. After the tick the plain
    // references dangle, so the checks use the handles and the journal.
    scene.destroy(parent);
    EXPECT_TRUE(hc);  // still there until the tick ends
    tickScene(scene, t);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(log.back(), "c:OnDestroy");
    EXPECT_EQ(scene.rootCount(), 0U);
    EXPECT_EQ(scene.componentCount(), 0U);
}

TEST(SceneLifecycle, DestroyingOneComponentKeepsTheObject) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& obj = scene.createObject("a");
    auto& rec = obj.addComponent<Recorder>(log);
    // Passing a component instead of an object removes that component alone; the object stays a
    // root with nothing on it.
    scene.destroy(rec);
    tickScene(scene, t);
    EXPECT_EQ(obj.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(obj.componentCount(), 0U);
    EXPECT_EQ(scene.rootCount(), 1U);
}

// Only the branches that lead to something torn are walked when freeing: what goes deep in one
// branch, tick after tick, is freed each time, and the other branches keep all they hold.
TEST(SceneLifecycle, WhatIsTornDeepInTheTreeIsFreedTickAfterTick) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    double t = 0;
    GameObject& root = scene.createObject("root");
    // The inner call makes "a" under the root first, then "b" goes under it, so the leaves hang
    // three levels below the root.
    GameObject& deep = scene.createObject("b", &scene.createObject("a", &root));
    GameObject& other = scene.createObject("other", &root);
    auto& kept = other.addComponent<Recorder>(log, "kept");
    auto& dropped = other.addComponent<Recorder>(log, "dropped");
    std::vector<engine::Handle<GameObject>> leaves;
    for (int i = 0; i < 3; ++i) leaves.emplace_back(scene.createObject("leaf", &deep));
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        // One leaf goes per tick, so the child count falls 2, 1, 0. The handle is dereferenced
        // before the tick, since it is null afterwards.
        scene.destroy(*leaves[i]);
        tickScene(scene, t);
        EXPECT_FALSE(leaves[i]);
        EXPECT_EQ(deep.childCount(), leaves.size() - i - 1);
    }
    scene.destroy(dropped);
    tickScene(scene, t);
    EXPECT_EQ(other.componentCount(), 1U);
    // Both recorders have the same type, so the pointer is compared to show that the right one was
    // kept.
    EXPECT_EQ(other.getComponent<Recorder>(), &kept);
    EXPECT_EQ(scene.componentCount(), 1U);
}

// Moves an object elsewhere as it goes.
struct MoveOnDestroy : engine::Component {
    // Holds plain references, so both objects must still exist when OnDestroy runs.
    MoveOnDestroy(GameObject& what, GameObject& to) : moved(what), into(to) {}
    void OnDestroy() override { moved.transform().setParent(&into.transform()); }
    GameObject& moved;
    GameObject& into;
};

TEST(SceneLifecycle, AnObjectTornAndThenMovedIsStillFreed) {
    Scene scene;
    double t = 0;
    GameObject& from = scene.createObject("from");
    GameObject& to = scene.createObject("to");
    GameObject& torn = scene.createObject("torn", &from);
    engine::Handle<GameObject> h(torn);
    GameObject& mover = scene.createObject("mover");
    mover.addComponent<MoveOnDestroy>(torn, to);
    // The torn object must outlast the mover's OnDestroy, which still reparents it, and then be
    // freed from its new place. Freeing it by looking only under its old parent would leave it
    // under "to".
    scene.destroy(torn);
    scene.destroy(mover);  // its OnDestroy moves the torn object under `to`, which nothing tore
    tickScene(scene, t);
    EXPECT_FALSE(h);
    EXPECT_EQ(from.childCount(), 0U);
    EXPECT_EQ(to.childCount(), 0U);
}

TEST(SceneLifecycle, LoadKeepsOnlyObjectsMarkedToSurvive) {
    Scene scene;
    GameObject& keep = scene.createObject("keep");
    GameObject& child = scene.createObject("moved", &keep);
    scene.createObject("drop");
    // The order matters: the child is taken out to the root while its parent is not yet marked,
    // and each is then marked on its own.
    scene.dontDestroyOnLoad(child);  // moved to the root to survive
    scene.dontDestroyOnLoad(keep);
    bool built = false;
    // No tick runs in this test, so load itself must remove the old objects and call the builder
    // before it returns.
    scene.load([&](Scene& s) {
        built = true;
        s.createObject("fresh");
    });
    EXPECT_TRUE(built);
    EXPECT_NE(scene.find("keep"), nullptr);
    EXPECT_NE(scene.find("moved"), nullptr);
    EXPECT_EQ(scene.find("drop"), nullptr);
    EXPECT_NE(scene.find("fresh"), nullptr);
}

// The value tells one marker from another in the queries, and the flag shows whether Awake has
// run.
struct Marker : engine::Component {
    int value = 0;
    bool awoke = false;
    void Awake() override { awoke = true; }
};

TEST(SceneQueries, FindByNamePathAndType) {
    Scene scene;
    GameObject& ui = scene.createObject("Canvas");
    GameObject& menu = scene.createObject("Menu", &ui);
    GameObject& label = scene.createObject("Label", &menu);
    label.addComponent<Marker>().value = 7;
    GameObject& hidden = scene.createObject("Hidden", &ui);
    hidden.addComponent<Marker>().value = 9;
    hidden.setActive(false);

    EXPECT_EQ(scene.find("Label"), &label);
    EXPECT_EQ(scene.find("Canvas/Menu/Label"), &label);
    // A scene-wide search passes over inactive objects, but a search from a transform finds them,
    // as the next check shows. The type queries likewise count 1 live marker, or 2 when asked to
    // include inactive ones.
    EXPECT_EQ(scene.find("Hidden"), nullptr);
    EXPECT_EQ(ui.transform().find("Hidden")->gameObject().name(), "Hidden");
    EXPECT_EQ(ui.transform().find("Menu/Label"), &label.transform());
    EXPECT_EQ(scene.findObjectOfType<Marker>()->value, 7);
    EXPECT_EQ(scene.findObjectsOfType<Marker>().size(), 1U);
    EXPECT_EQ(scene.findObjectsOfType<Marker>(true).size(), 2U);
    EXPECT_EQ(ui.getComponentInChildren<Marker>()->value, 7);
    // Children keep the order of creation: Menu is 0 and Hidden is 1.
    EXPECT_EQ(ui.transform().child(1).gameObject().name(), "Hidden");
    EXPECT_EQ(label.transform().siblingIndex(), 0);
}

TEST(SceneQueries, ComponentInParentIsTheNearestOnTheWayUp) {
    Scene scene;
    GameObject& root = scene.createObject("Root");
    root.addComponent<Marker>().value = 1;
    GameObject& middle = scene.createObject("Middle", &root);
    middle.addComponent<Marker>().value = 2;
    GameObject& leaf = scene.createObject("Leaf", &middle);
    EXPECT_EQ(leaf.getComponentInParent<Marker>()->value, 2);
    // The search starts at the object itself, so Root finds its own marker although it has no
    // parent.
    EXPECT_EQ(root.getComponentInParent<Marker>()->value, 1);
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), nullptr);
    middle.setActive(false);
    // The leaf is now inactive through its parent, and the plain search gives null even though
    // Root is active and has a marker. Including inactive objects brings back the nearest one, 2.
    EXPECT_EQ(leaf.getComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(leaf.getComponentInParent<Marker>(true)->value, 2);
}

TEST(Prefabs, InstantiateSetsFieldsBeforeAwakeAndPreviewStaysAsleep) {
    Scene scene;
    int built = 0;
    // The builder captures the counter and the scene by reference, so both must outlive each use
    // of the prefab.
    engine::Prefab prefab("Module", [&](GameObject& root) {
        ++built;
        root.addComponent<Marker>().value = 120;
        scene.createObject("Coin", &root);
    });
    GameObject& preview = prefab.preview(scene);
    // A second request returns the same preview without running the builder again, so the count
    // stays at 1.
    GameObject& again = prefab.preview(scene);
    EXPECT_EQ(&preview, &again);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(preview.activeInHierarchy());
    EXPECT_EQ(preview.getComponent<Marker>()->value, 120);
    EXPECT_FALSE(preview.getComponent<Marker>()->awoke);

    GameObject& holder = scene.createObject("Level");
    // Runs the builder afresh, which takes the count to 2. The parent was never moved, so the
    // position given here is also the world position, z = 20.
    GameObject& copy = prefab.instantiate(scene, &holder.transform(), {0, 0, 20});
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_TRUE(copy.getComponent<Marker>()->awoke);
    EXPECT_EQ(copy.transform().position().z, 20.0F);
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_NE(copy.transform().find("Coin"), nullptr);
    // The preview is no part of the world: a query for live objects never meets it.
    EXPECT_EQ(scene.findObjectsOfType<Marker>().size(), 1U);
}

}  // namespace
