#pragma once

#include "engine/scene/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The loaded world: root objects, the flat list of components the tick walks, and the queue of
// destruction requests. Everything here runs on the main thread.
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

    struct PendingDestroy {
        ObjectId id;
        bool isObject = true;
        double due = 0.0;
    };

    void registerComponent(Component& component) { components_.push_back(&component); }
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
    std::size_t tickCount_ = 0;  // components present when the tick began; later ones wait
    std::vector<PendingDestroy> pending_;
    std::vector<PendingDestroy> due_;
    double now_ = 0.0;
    float delta_ = 0.0F;
    bool anyTorn_ = false;  // something was torn down since the last collection
};

}  // namespace engine
