#pragma once

#include "engine/scene/GameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The loaded world: root objects, every component, the lists of those the tick calls, and the
// queue of destruction requests. Only live components (enabled on an active object) are in the
// tick lists, so inactive objects such as a prefab's preview cost a tick nothing, and a component
// whose Update or LateUpdate is the default one leaves that list on its first call. Each list is
// walked in the order the components were added. A component may also pause its Update for a
// while (see Component::pauseUpdate); the scene then keeps it out of the walk until it resumes or
// its wake-up time comes. Everything here runs on the main thread.
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object at the origin, as a root or under `parent`.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Destruction happens at the end of the tick, or once `delaySeconds` of game time have passed.
    void destroy(GameObject& object, float delaySeconds = 0.0F);
    void destroy(Component& component, float delaySeconds = 0.0F);

    // Keeps a root object (moved to the root first if it has a parent) alive across load().
    void dontDestroyOnLoad(GameObject& object);
    // Replaces the scene: every object not kept by dontDestroyOnLoad is destroyed at once, then
    // `build` fills the scene. Not to be called from inside a tick.
    void load(const std::function<void(Scene&)>& build);

    // Destroys every object, kept ones included, at once. For shutting the run down.
    void clear();

    // First active object with that name, searched depth-first from the roots; a path "a/b/c"
    // starts at a root named "a".
    GameObject* find(std::string_view nameOrPath) const;

    // First active object carrying the tag, searched depth-first from the roots.
    GameObject* findWithTag(std::string_view tag) const;

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c->dead_ || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (c->dead_ || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }

    std::size_t rootCount() const { return roots_.size(); }
    GameObject& root(std::size_t index) const { return *roots_[index]; }
    std::size_t componentCount() const { return components_.size(); }
    // Game time of the tick being run and its length in seconds (0 while the game is paused).
    double time() const { return now_; }
    float deltaTime() const { return delta_; }

    // Tick phases, called by the runtime in frame order.
    void beginTick(double gameTime, float deltaSeconds);
    void runStart();
    void runUpdate();
    void runLateUpdate();
    void endTick();

    void broadcastApplicationPause(bool paused);

private:
    friend class GameObject;
    friend class Component;

    struct PendingDestroy {
        ObjectId id;
        bool isObject = true;
        double due = 0.0;
    };
    struct Wake {
        double due = 0.0;
        std::uint64_t order = 0;  // among those due at once, the order they were added in
        ObjectId id;
        std::uint32_t stamp = 0;  // the component's pause stamp when asked for
    };

    void registerComponent(Component& component);
    // A component became live: it waits to start, or goes back into the update lists.
    void noteLive(Component& component);
    void wakeAt(Component& component, double gameTime);
    // Resumes the paused components whose wake-up is due at this tick's time.
    void wakeDue();
    // Takes the torn components out of the list of all; the list keeps registration order.
    void dropTornComponents();
    // Takes stale entries out of the update lists and merges in those waiting to join.
    void refreshTickLists();
    static bool byOrder(const Component* a, const Component* b);
    static bool wakesLater(const Wake& a, const Wake& b);
    std::vector<std::unique_ptr<GameObject>>& siblingsOf(GameObject* parent);
    // Depth-first over active objects, in scene order.
    GameObject* findFirst(const std::function<bool(const GameObject&)>& match) const;
    // Runs OnDisable and OnDestroy below `object` and marks everything dead, without freeing.
    void tearDown(GameObject& object);
    void tearDown(Component& component);
    // Drops dead components from the tick list, then frees dead objects and components.
    void collect();
    void releaseDead(std::vector<std::unique_ptr<GameObject>>& list);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t tickOrder_ = 1;      // components added from this order on wait for the next tick
    std::vector<Component*> toStart_;  // live and never started
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> joining_;  // started and live again, waiting to enter the lists above
    std::vector<Component*> scratch_;
    std::vector<Component*> merged_;
    bool staleEntries_ = false;  // an update-list entry may have stopped being live
    std::vector<PendingDestroy> pending_;
    std::vector<PendingDestroy> due_;
    std::vector<Wake> wakes_;       // a min-heap on (due, order)
    std::vector<Component*> torn_;  // components torn down since the last collection
    bool tornListed_ = false;       // one of those was in an update list or waiting to start
    double now_ = 0.0;
    float delta_ = 0.0F;
    bool anyTorn_ = false;  // something was torn down since the last collection
};

}  // namespace engine
