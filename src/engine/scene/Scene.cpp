#include "engine/scene/Scene.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// Components lie all over the heap, and most updates are short: asking for the memory of those a
// few places on, and of their objects, hides most of the wait for it.
constexpr std::size_t kPrefetchAhead = 3;

void prefetchAhead(const std::vector<Component*>& list, std::size_t i) {
    if (i + kPrefetchAhead * 2 < list.size()) __builtin_prefetch(list[i + kPrefetchAhead * 2]);
    if (i + kPrefetchAhead < list.size()) __builtin_prefetch(&list[i + kPrefetchAhead]->gameObject().transform());
}

}  // namespace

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
    tickOrder_ = nextOrder_;
}

void Scene::registerComponent(Component& component) {
    component.order_ = nextOrder_++;
    components_.push_back(&component);
}

void Scene::noteLive(Component& c) {
    if (!c.started_) {
        if (!c.queuedToStart_) {
            c.queuedToStart_ = true;
            toStart_.push_back(&c);
        }
    } else if ((!c.inUpdates_ && c.wantsUpdate()) || (!c.inLateUpdates_ && !c.noLateUpdate_)) {
        joining_.push_back(&c);
    }
}

bool Scene::wakesLater(const Wake& a, const Wake& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }

void Scene::wakeAt(Component& c, double gameTime) {
    wakes_.push_back({gameTime, c.order_, c.id(), c.pauseStamp_});
    std::push_heap(wakes_.begin(), wakes_.end(), wakesLater);
}

void Scene::wakeDue() {
    while (!wakes_.empty() && wakes_.front().due <= now_) {
        std::pop_heap(wakes_.begin(), wakes_.end(), wakesLater);
        const Wake w = wakes_.back();
        wakes_.pop_back();
        auto* c = static_cast<Component*>(Object::find(w.id));
        if (c != nullptr && !c->dead_ && c->pauseStamp_ == w.stamp) c->resumeUpdate();
    }
}

bool Scene::byOrder(const Component* a, const Component* b) { return a->order_ < b->order_; }

void Scene::runStart() {
    std::sort(toStart_.begin(), toStart_.end(), byOrder);
    // Those added during this tick wait for the next; so do those that Start makes live.
    const auto due = static_cast<std::size_t>(
        std::partition_point(toStart_.begin(), toStart_.end(), [this](const Component* c) { return c->order_ < tickOrder_; }) -
        toStart_.begin());
    for (std::size_t i = 0; i < due; ++i) {
        Component* c = toStart_[i];
        c->queuedToStart_ = false;
        // One that stopped being live meanwhile queues again when it next becomes live.
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        joining_.push_back(c);
        c->Start();
    }
    toStart_.erase(toStart_.begin(), toStart_.begin() + static_cast<std::ptrdiff_t>(due));
}

void Scene::refreshTickLists() {
    const auto tidy = [this](std::vector<Component*>& list, bool Component::*listed, auto wants) {
        if (staleEntries_) {
            std::erase_if(list, [listed, wants](Component* c) {
                if (c->live_ && wants(*c)) return false;
                c->*listed = false;
                return true;
            });
        }
        scratch_.clear();
        for (Component* c : joining_) {
            if (c->*listed || !wants(*c) || !c->live_ || !c->started_) continue;
            c->*listed = true;
            scratch_.push_back(c);
        }
        if (scratch_.empty()) return;
        std::sort(scratch_.begin(), scratch_.end(), byOrder);
        // Merged through a kept buffer: std::inplace_merge would allocate one each time.
        merged_.clear();
        std::merge(list.begin(), list.end(), scratch_.begin(), scratch_.end(), std::back_inserter(merged_), byOrder);
        list.swap(merged_);
    };
    tidy(updates_, &Component::inUpdates_, [](const Component& c) { return c.wantsUpdate(); });
    tidy(lateUpdates_, &Component::inLateUpdates_, [](const Component& c) { return !c.noLateUpdate_; });
    joining_.clear();
    staleEntries_ = false;
}

void Scene::runUpdate() {
    wakeDue();
    refreshTickLists();
    // Index loop: the list does not change during the walk, but its storage is the scene's.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        prefetchAhead(updates_, i);
        Component* c = updates_[i];
        if (!c->live_ || !c->wantsUpdate()) continue;
        c->Update();
        if (!c->wantsUpdate()) staleEntries_ = true;
    }
}

void Scene::runLateUpdate() {
    refreshTickLists();
    for (std::size_t i = 0; i < lateUpdates_.size(); ++i) {
        prefetchAhead(lateUpdates_, i);
        Component* c = lateUpdates_[i];
        if (!c->live_ || c->noLateUpdate_) continue;
        c->LateUpdate();
        if (c->noLateUpdate_) staleEntries_ = true;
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
    c.owner_->markDebris();
    anyTorn_ = true;
    torn_.push_back(&c);
    tornListed_ = tornListed_ || c.inUpdates_ || c.inLateUpdates_ || c.queuedToStart_;
}

void Scene::tearDown(GameObject& object) {
    if (object.torn_) return;
    object.torn_ = true;
    object.markDebris();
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
    const auto dead = [](const Component* c) { return c->dead_; };
    dropTornComponents();
    // Walking a list reads every component in it: only worth it when something torn is listed.
    if (tornListed_) {
        std::erase_if(toStart_, dead);
        std::erase_if(updates_, dead);
        std::erase_if(lateUpdates_, dead);
    }
    std::erase_if(joining_, dead);
    torn_.clear();
    tornListed_ = false;
    releaseDead(roots_);
}

void Scene::dropTornComponents() {
    if (torn_.empty()) return;
    const auto dead = [](const Component* c) { return c->dead_; };
    // A few torn among thousands are found by their registration order, which the list is sorted
    // on: a handful of look-ups instead of reading every component. A large tear-down (a level
    // replaced) reads them all once.
    if (torn_.size() * 32 > components_.size()) {
        std::erase_if(components_, dead);
        return;
    }
    std::sort(torn_.begin(), torn_.end(), byOrder);
    auto out = std::lower_bound(components_.begin(), components_.end(), torn_.front(), byOrder);
    auto in = out;
    for (const Component* t : torn_) {
        const auto at = std::lower_bound(in, components_.end(), t, byOrder);
        if (at == components_.end() || *at != t) {
            // Not where its order says (never expected): fall back to reading them all.
            components_.erase(std::move(in, components_.end(), out), components_.end());
            std::erase_if(components_, dead);
            return;
        }
        out = std::move(in, at, out);
        in = at + 1;  // the torn component itself, which is always listed
    }
    components_.erase(std::move(in, components_.end(), out), components_.end());
}

void Scene::releaseDead(std::vector<std::unique_ptr<GameObject>>& list) {
    std::erase_if(list, [](const auto& obj) { return obj->torn_; });
    // Only down the paths that lead to something torn: a level's thousands of untouched objects
    // cost a tick that destroyed one food item nothing.
    for (auto& obj : list) {
        if (!obj->debris_) continue;
        obj->debris_ = false;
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
