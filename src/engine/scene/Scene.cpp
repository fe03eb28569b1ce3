#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { clear(); }

void Scene::clear() {
    for (std::size_t i = 0; i < roots_.size(); ++i) tearDown(*roots_[i]);
    pending_.clear();
    collect();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& obj = *owned;
    obj.parent_ = parent;
    obj.activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
    siblingsOf(parent).push_back(std::move(owned));
    return obj;
}

std::vector<std::unique_ptr<GameObject>>& Scene::siblingsOf(GameObject* parent) {
    return parent != nullptr ? parent->children_ : roots_;
}

void Scene::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0.0F) object.destroyPending_ = true;
    pending_.push_back({object.id(), true, now_ + std::max(0.0F, delaySeconds)});
}

void Scene::destroy(Component& component, float delaySeconds) {
    if (delaySeconds <= 0.0F) component.destroyPending_ = true;
    pending_.push_back({component.id(), false, now_ + std::max(0.0F, delaySeconds)});
}

void Scene::dontDestroyOnLoad(GameObject& object) {
    if (object.parent_ != nullptr) object.transform().setParent(nullptr);
    object.persistent_ = true;
}

void Scene::load(const std::function<void(Scene&)>& build) {
    for (auto& root : roots_) {
        if (!root->persistent_) tearDown(*root);
    }
    collect();
    build(*this);
}

GameObject* Scene::find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (const auto& root : roots_) {
            if (root->name() != head || !root->activeInHierarchy()) continue;
            Transform* t = root->transform().find(nameOrPath.substr(slash + 1));
            if (t != nullptr && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    return findFirst([nameOrPath](const GameObject& o) { return o.name() == nameOrPath; });
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    return findFirst([tag](const GameObject& o) { return o.compareTag(tag); });
}

GameObject* Scene::findFirst(const std::function<bool(const GameObject&)>& match) const {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* obj = stack.back();
        stack.pop_back();
        if (!obj->activeInHierarchy()) continue;
        if (match(*obj)) return obj;
        for (auto it = obj->children_.rbegin(); it != obj->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Scene::beginTick(double gameTime, float deltaSeconds) {
    now_ = gameTime;
    delta_ = deltaSeconds;
    tickCount_ = components_.size();
}

void Scene::runStart() {
    for (std::size_t i = 0; i < tickCount_; ++i) {
        Component* c = components_[i];
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::runUpdate() {
    for (std::size_t i = 0; i < tickCount_; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::runLateUpdate() {
    for (std::size_t i = 0; i < tickCount_; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::endTick() {
    // OnDestroy may ask for more destruction; it is honoured in the same pass, a bounded number of times.
    for (int round = 0; round < 8 && !pending_.empty(); ++round) {
        // Split in place into the reused due list, keeping request order: no allocation per tick.
        due_.clear();
        std::size_t kept = 0;
        for (const PendingDestroy& p : pending_) {
            if (p.due > now_) {
                pending_[kept++] = p;
            } else {
                due_.push_back(p);
            }
        }
        pending_.resize(kept);
        if (due_.empty()) break;
        for (const PendingDestroy& p : due_) {
            Object* target = Object::find(p.id);
            if (target == nullptr) continue;
            if (p.isObject) {
                tearDown(*static_cast<GameObject*>(target));
            } else {
                tearDown(*static_cast<Component*>(target));
            }
        }
    }
    collect();
}

void Scene::tearDown(Component& c) {
    if (c.dead_) return;
    c.destroyPending_ = true;
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    c.dead_ = true;
    anyTorn_ = true;
}

void Scene::tearDown(GameObject& object) {
    if (object.torn_) return;
    object.torn_ = true;
    anyTorn_ = true;
    object.destroyPending_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) tearDown(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) tearDown(*object.children_[i]);
    object.activeInHierarchy_ = false;
}

void Scene::collect() {
    // Most ticks destroy nothing; only a tick that did walks the lists.
    if (!anyTorn_) return;
    anyTorn_ = false;
    std::erase_if(components_, [](const Component* c) { return c->dead_; });
    tickCount_ = std::min(tickCount_, components_.size());
    releaseDead(roots_);
}

void Scene::releaseDead(std::vector<std::unique_ptr<GameObject>>& list) {
    std::erase_if(list, [](const auto& obj) { return obj->torn_; });
    for (auto& obj : list) {
        std::erase_if(obj->components_, [](const auto& c) { return c->dead_; });
        releaseDead(obj->children_);
    }
}

void Scene::broadcastApplicationPause(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (components_[i]->isActiveAndEnabled()) components_[i]->OnApplicationPause(paused);
    }
}

}  // namespace engine
