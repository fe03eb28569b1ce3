#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/BlockPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAlignedAllocator.h>
#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
// How many places on the walk over the colliders asks for their memory.
constexpr std::size_t kPrefetchAhead = 3;

// A stack rather than a single pointer: worlds need not die in the order they were made.
std::vector<PhysicsWorld*>& liveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

int clampLayer(int layer) { return std::clamp(layer, 0, Layers::kCount - 1); }

std::uint32_t layerBit(int layer) { return 1U << static_cast<unsigned>(clampLayer(layer)); }

// Only live objects take part: a deactivated collider has left the world already, and one whose
// object is to be destroyed at the end of the tick is ignored until it goes.
bool participates(const Collider& c) {
    const GameObject& o = c.gameObject();
    return o.activeInHierarchy() && !o.isDestroyPending();
}

// Broad-phase pair rule on top of Bullet's groups and masks (layer bit and matrix row).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticObject() && b->isStaticObject()) return false;
        const bool anyTrigger = !a->hasContactResponse() || !b->hasContactResponse();
        const bool anySimulated = !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
        return anyTrigger || anySimulated;
    }
};

bool sphereTouches(const Collider& c, const btCollisionObject& object, glm::vec3 dims, glm::vec3 centre, float radius) {
    const btTransform& pose = object.getWorldTransform();
    const glm::vec3 local = bullet::toGlm(pose.getBasis().transpose() * (bullet::toBt(centre) - pose.getOrigin()));
    switch (c.settings.shape) {
        case ColliderShape::Box: {
            const glm::vec3 d = local - glm::clamp(local, -dims, dims);
            return glm::dot(d, d) <= radius * radius;
        }
        case ColliderShape::Sphere: {
            const float reach = radius + dims.x;
            return glm::dot(local, local) <= reach * reach;
        }
        case ColliderShape::Capsule: {
            const float half = dims.y * 0.5F;
            const glm::vec3 d = local - glm::vec3(0.0F, std::clamp(local.y, -half, half), 0.0F);
            const float reach = radius + dims.x;
            return glm::dot(d, d) <= reach * reach;
        }
    }
    return false;
}

// Bullet's default pools (4096 manifolds and pair algorithms) are written through at start, some
// 4 MB; a runner has a few dozen pairs at a time, and beyond the pools Bullet falls back to the heap.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// Unused under AddressSanitizer (see BulletSetup).
#if !defined(__SANITIZE_ADDRESS__)
void* bulletAllocate(std::size_t size) { return BlockPool::allocate(size); }

void bulletRelease(void* block) { BlockPool::release(block); }
#endif

void enterNoProfileZone(const char* /*name*/) {}

void leaveNoProfileZone() {}

// Bullet takes and gives back a broadphase node whenever an object moves between its trees (woken,
// or asleep for two steps): pooled, that costs a tick no malloc. Set before Bullet's first
// allocation, so every block it frees came from the pool. AddressSanitizer keeps the plain heap,
// where it sees every block. Debian's Bullet is built with its profiler on, which times each of the
// dozens of zones a step and a sweep pass through; nobody reads those timings.
struct BulletSetup {
    BulletSetup() {
        static std::once_flag done;
        std::call_once(done, [] {
#if !defined(__SANITIZE_ADDRESS__)
            btAlignedAllocSetCustom(bulletAllocate, bulletRelease);
#endif
            btSetCustomEnterProfileZoneFunc(enterNoProfileZone);
            btSetCustomLeaveProfileZoneFunc(leaveNoProfileZone);
        });
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    // A pair of colliders in contact; a is the one that joined first.
    struct Contact {
        std::uint64_t key = 0;
        Handle<Collider> a;
        Handle<Collider> b;
    };
    struct Event {
        Handle<Collider> a;
        Handle<Collider> b;
        bool enter = false;
    };

    BulletSetup setup;  // first: before Bullet allocates anything
    // Declared before the world, which uses it until it is gone.
    PairFilter filter;
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BulletWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::array<std::uint32_t, Layers::kCount> matrix{};
    std::vector<Collider*> pending;
    std::vector<Collider*> joined;
    // A joined collider that is not static, looked at every step. One left asleep out of range is
    // parked: until its object moves or the focus comes within reach of either place, the step reads
    // this entry and its transform's version and nothing else.
    struct Followed {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;
        glm::vec3 objectAt{0.0F};  // where its object was when parked
        glm::vec3 worldAt{0.0F};   // where this world keeps it
        std::uint32_t pose = 0;
        bool parked = false;
        bool hasBody = false;  // built with a Rigidbody, so it may be simulated
    };
    std::vector<Followed> moving;
    std::vector<Collider*> freshStatics;
    std::vector<btCollisionObject*> maybeAwake;
    std::vector<Collider*> changed;
    std::vector<Contact> contacts;  // sorted by key
    std::vector<Contact> found;
    std::vector<Event> events;
    mutable btAlignedObjectArray<const btDbvtNode*> queryStack;
    glm::vec3 focusCentre{0.0F};
    float focusRadius2 = std::numeric_limits<float>::infinity();
    double accumulator = 0.0;
    std::uint32_t nextSerial = 1;

    Impl() {
        // Room for a busy level's contacts, so steady play never grows these lists.
        contacts.reserve(128);
        maybeAwake.reserve(256);
        found.reserve(128);
        events.reserve(128);
        matrix.fill(kAllLayers);
        world.setForceUpdateAllAabbs(false);
        world.setMaybeAwake(&maybeAwake);
        // Pairs of the objects that moved are found in one tree-against-tree pass per step rather
        // than one tree query per moved object.
        broadphase.m_deferedcollide = true;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { liveWorlds().push_back(this); }

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : impl_->joined) {
        removeFromBullet(*c);
        c->release();
        c->state_ = Collider::State::Out;
        c->world_ = nullptr;
    }
    for (Collider* c : impl_->pending) {
        c->state_ = Collider::State::Out;
        c->world_ = nullptr;
    }
    std::erase(liveWorlds(), this);
}

PhysicsWorld* PhysicsWorld::currentOrNull() {
    const auto& worlds = liveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() const { return impl_->world; }

glm::vec3 PhysicsWorld::gravity() const { return bullet::toGlm(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    // Bullet hands the new gravity to the bodies already in the world; those that opted out of
    // gravity keep none.
    impl_->world.setGravity(bullet::toBt(gravity));
    for (const Impl::Followed& f : impl_->moving) f.collider->applyBody();
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    const int la = clampLayer(a);
    const int lb = clampLayer(b);
    auto& m = impl_->matrix;
    if (collide) {
        m[static_cast<std::size_t>(la)] |= layerBit(lb);
        m[static_cast<std::size_t>(lb)] |= layerBit(la);
    } else {
        m[static_cast<std::size_t>(la)] &= ~layerBit(lb);
        m[static_cast<std::size_t>(lb)] &= ~layerBit(la);
    }
    for (Collider* c : impl_->joined) {
        if (c->layer_ == la || c->layer_ == lb) readd(*c);
    }
}

void PhysicsWorld::setFocus(glm::vec3 centre, float radius) {
    impl_->focusCentre = centre;
    impl_->focusRadius2 = radius * radius;
}

void PhysicsWorld::clearFocus() { impl_->focusRadius2 = std::numeric_limits<float>::infinity(); }

bool PhysicsWorld::layersCollide(int a, int b) const { return (collisionMask(a) & layerBit(b)) != 0; }

std::uint32_t PhysicsWorld::collisionMask(int layer) const { return impl_->matrix[static_cast<std::size_t>(clampLayer(layer))]; }

std::size_t PhysicsWorld::colliderCount() const { return impl_->joined.size() + impl_->pending.size(); }

std::size_t PhysicsWorld::triggerContactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::enqueue(Collider& collider) {
    if (collider.state_ != Collider::State::Out) return;
    collider.state_ = Collider::State::Pending;
    impl_->pending.push_back(&collider);
}

void PhysicsWorld::remove(Collider& collider) {
    Impl& m = *impl_;
    if (collider.state_ == Collider::State::Pending) {
        std::erase(m.pending, &collider);
    } else if (collider.state_ == Collider::State::In) {
        removeFromBullet(collider);
        // Swap-and-pop keeps removal constant-time; the order of the lists carries no meaning.
        Collider* last = m.joined.back();
        m.joined[collider.slot_] = last;
        last->slot_ = collider.slot_;
        m.joined.pop_back();
        if (collider.movingSlot_ != kNoSlot) {
            m.moving[collider.movingSlot_] = m.moving.back();
            m.moving[collider.movingSlot_].collider->movingSlot_ = collider.movingSlot_;
            m.moving.pop_back();
        }
        std::erase(m.freshStatics, &collider);
    }
    collider.release();
    collider.state_ = Collider::State::Out;
    collider.world_ = nullptr;
}

void PhysicsWorld::requeue(Collider& collider) {
    if (collider.state_ != Collider::State::In) return;
    remove(collider);
    collider.world_ = this;
    enqueue(collider);
}

void PhysicsWorld::readd(Collider& collider) {
    if (collider.state_ != Collider::State::In) return;
    removeFromBullet(collider);
    addToBullet(collider);
}

void PhysicsWorld::join(Collider& c) {
    Impl& m = *impl_;
    c.build();
    c.serial_ = m.nextSerial++;
    c.state_ = Collider::State::In;
    c.slot_ = m.joined.size();
    m.joined.push_back(&c);
    if (c.isStaticInWorld()) {
        c.movingSlot_ = kNoSlot;
    } else {
        c.movingSlot_ = m.moving.size();
        m.moving.push_back({.collider = &c, .transform = &c.transform(), .hasBody = c.rigidbody_.get() != nullptr});
    }
    addToBullet(c);
}

void PhysicsWorld::joinNow(Collider& collider) {
    if (collider.state_ != Collider::State::Pending) return;
    std::erase(impl_->pending, &collider);
    join(collider);
}

void PhysicsWorld::flushPending() {
    // Building reads components but calls no hooks, so the list cannot change while walked.
    for (Collider* c : impl_->pending) join(*c);
    impl_->pending.clear();
}

void PhysicsWorld::addToBullet(Collider& c) {
    const int group = static_cast<int>(layerBit(c.layer_));
    const int mask = static_cast<int>(collisionMask(c.layer_));
    if (btRigidBody* body = btRigidBody::upcast(c.object_.get())) {
        impl_->world.addRigidBody(body, group, mask);
        // Bullet files a massless body as static on the way in; the collider knows better.
        body->setCollisionFlags(c.bulletFlags());
    } else {
        impl_->world.addCollisionObject(c.object_.get(), group, mask);
    }
    c.object_->forceActivationState(ACTIVE_TAG);
    unpark(c);
    // Nothing follows a static collider, so it is put to sleep after this step by the list below.
    auto& fresh = impl_->freshStatics;
    if (c.isStaticInWorld() && std::find(fresh.begin(), fresh.end(), &c) == fresh.end()) fresh.push_back(&c);
}

void PhysicsWorld::unpark(Collider& c) {
    if (c.state_ == Collider::State::In && c.movingSlot_ != kNoSlot) impl_->moving[c.movingSlot_].parked = false;
}

void PhysicsWorld::removeFromBullet(Collider& c) {
    if (btRigidBody* body = btRigidBody::upcast(c.object_.get())) {
        impl_->world.removeRigidBody(body);
    } else {
        impl_->world.removeCollisionObject(c.object_.get());
    }
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    if (!(dt > 0.0F)) return;
    m.accumulator += static_cast<double>(dt);
    // The tolerance absorbs float rounding, so sixty ticks of 1/60 s are sixty sub-steps.
    const double steps = std::floor(m.accumulator / static_cast<double>(kFixedStep) + 1e-3);
    if (steps < 1.0) return;
    int subSteps = static_cast<int>(steps);
    if (subSteps > kMaxSubSteps) {
        subSteps = kMaxSubSteps;
        m.accumulator = 0.0;
    } else {
        m.accumulator = std::max(0.0, m.accumulator - steps * static_cast<double>(kFixedStep));
    }

    flushPending();
    m.changed.clear();
    // The colliders, their objects and Bullet's objects lie all over the heap, and a look at each
    // is mostly waiting for memory: asking for those a few places on early hides most of the wait.
    const glm::vec3 centre = m.focusCentre;
    const float reach2 = m.focusRadius2;
    const auto outOfReach = [centre, reach2](glm::vec3 at) {
        const glm::vec3 d = at - centre;
        return glm::dot(d, d) > reach2;
    };
    const std::size_t count = m.moving.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead * 2 < count && !m.moving[i + kPrefetchAhead * 2].parked) {
            __builtin_prefetch(m.moving[i + kPrefetchAhead * 2].collider);
        }
        if (i + kPrefetchAhead < count) {
            const Impl::Followed& next = m.moving[i + kPrefetchAhead];
            const auto* transform = reinterpret_cast<const char*>(next.transform);
            __builtin_prefetch(transform);
            if (!next.parked) {
                __builtin_prefetch(transform + 64);
                __builtin_prefetch(next.collider->object_.get());
            }
        }
        Impl::Followed& f = m.moving[i];
        if (f.parked) {
            if (f.transform->poseVersion() == f.pose && outOfReach(f.objectAt) && outOfReach(f.worldAt)) continue;
            f.parked = false;
        }
        Collider* c = f.collider;
        glm::vec3 objectAt{0.0F};
        const Collider::SyncResult result = c->sync(centre, reach2, objectAt);
        if (result == Collider::SyncResult::OutOfReach) {
            f.parked = true;
            f.pose = f.transform->poseVersion();
            f.objectAt = objectAt;
            f.worldAt = c->position_;
        } else if (result != Collider::SyncResult::None) {
            m.changed.push_back(c);
        }
    }
    // Applied after the walk: rebuilding moves colliders between the lists.
    for (Collider* c : m.changed) {
        if (c->settings.shape != c->builtShape_) {
            requeue(*c);
        } else {
            readd(*c);
        }
    }
    if (!m.changed.empty()) flushPending();

    // Parked colliders and static ones past their first step sleep, and nothing in Bullet wakes a
    // static or kinematic object: the rest is all Bullet need look at for boxes to update.
    m.maybeAwake.clear();
    for (const Impl::Followed& f : m.moving) {
        if (!f.parked) m.maybeAwake.push_back(f.collider->object_.get());
    }
    for (const Collider* c : m.freshStatics) m.maybeAwake.push_back(c->object_.get());
    for (int i = 0; i < subSteps; ++i) m.world.stepSimulation(kFixedStep, 0, kFixedStep);

    for (const Impl::Followed& f : m.moving) {
        if (f.hasBody && f.collider->isSimulated()) f.collider->writeBack();
    }
    // Static colliders stay awake for their first step only, so their first contacts are found.
    for (Collider* c : m.freshStatics) c->object_->forceActivationState(ISLAND_SLEEPING);
    m.freshStatics.clear();

    gatherContacts();
    dispatchContacts();
}

void PhysicsWorld::gatherContacts() {
    Impl& m = *impl_;
    m.found.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<Collider*>(manifold->getBody0()->getUserPointer());
        auto* b = static_cast<Collider*>(manifold->getBody1()->getUserPointer());
        if (!a->trigger_ && !b->trigger_) continue;
        // Bullet keeps points a little apart until they break; only real overlap counts.
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
            touching = manifold->getContactPoint(p).getDistance() <= 0.0F;
        }
        if (!touching || !participates(*a) || !participates(*b)) continue;
        if (a->serial_ > b->serial_) std::swap(a, b);
        const std::uint64_t key = (static_cast<std::uint64_t>(a->serial_) << 32U) | b->serial_;
        m.found.push_back({key, a, b});
    }
    auto byKey = [](const Impl::Contact& x, const Impl::Contact& y) { return x.key < y.key; };
    std::sort(m.found.begin(), m.found.end(), byKey);
    m.found.erase(std::unique(m.found.begin(), m.found.end(),
                              [](const Impl::Contact& x, const Impl::Contact& y) { return x.key == y.key; }),
                  m.found.end());

    m.events.clear();
    auto previous = m.contacts.begin();
    for (const Impl::Contact& f : m.found) {
        while (previous != m.contacts.end() && previous->key < f.key) ++previous;
        const bool stay = previous != m.contacts.end() && previous->key == f.key;
        m.events.push_back({f.a, f.b, !stay});
    }
    m.contacts.swap(m.found);
}

namespace {

// Calls the hook on every enabled component of `self`'s object; components added meanwhile wait
// for the next step, and a callback that kills either side ends the delivery.
void deliver(Collider& self, Collider& other, bool enter) {
    GameObject& object = self.gameObject();
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (!participates(self) || !participates(other)) return;
        Component& c = object.componentAt(i);
        if (!c.isActiveAndEnabled() || c.isDestroyPending()) continue;
        if (enter) {
            c.OnTriggerEnter(other);
        } else {
            c.OnTriggerStay(other);
        }
    }
}

}  // namespace

void PhysicsWorld::dispatchContacts() {
    // The events are a snapshot: callbacks may enable, disable or move colliders, which changes
    // Bullet's lists and ours, but not this one.
    Impl& m = *impl_;
    for (std::size_t i = 0; i < m.events.size(); ++i) {
        const Impl::Event e = m.events[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (a == nullptr || b == nullptr) continue;
        deliver(*a, *b, e.enter);
        deliver(*b, *a, e.enter);
    }
}

void PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out) const {
    out.clear();
    struct Query final : btDbvt::ICollide {
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* c = static_cast<Collider*>(object->getUserPointer());
            if ((layerBit(c->layer_) & mask) == 0 || !participates(*c)) return;
            if (sphereTouches(*c, *object, c->dims_, centre, radius)) found->push_back(c);
        }
        glm::vec3 centre{0.0F};
        float radius = 0.0F;
        std::uint32_t mask = 0;
        std::vector<Collider*>* found = nullptr;
    };
    Query query;
    query.centre = centre;
    query.radius = radius;
    query.mask = layerMask;
    query.found = &out;
    const btDbvtVolume volume = btDbvtVolume::FromCR(bullet::toBt(centre), radius);
    for (const btDbvt& set : impl_->broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, volume, impl_->queryStack, query);
    }
}

void PhysicsWorld::visitBox(glm::vec3 min, glm::vec3 max, ObjectVisit visit, void* context) const {
    struct Query final : btDbvt::ICollide {
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
            visit(context, *static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        ObjectVisit visit = nullptr;
        void* context = nullptr;
    };
    Query query;
    query.visit = visit;
    query.context = context;
    const btDbvtVolume volume = btDbvtVolume::FromMM(bullet::toBt(min), bullet::toBt(max));
    for (const btDbvt& set : impl_->broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, volume, impl_->queryStack, query);
    }
}

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, std::uint32_t layerMask) const {
    std::vector<Collider*> out;
    overlapSphere(centre, radius, layerMask, out);
    return out;
}

}  // namespace engine
