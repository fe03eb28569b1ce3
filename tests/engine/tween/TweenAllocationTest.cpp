#include "engine/tween/TweenManager.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

}  // namespace

// Counts every allocation made in this test binary while a test asks for it.
void* operator new(std::size_t size) {
    if (g_counting.load()) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Every form that can pair with a replaced one is replaced too, so sanitizers see matching calls.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    if (g_counting.load()) ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t& /*tag*/) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(TweenAllocation, SteppingRunningTweensAllocatesNothing) {
    Scene scene;
    TweenManager tweens;
    GameObject& obj = scene.createObject("x");
    Component& owner = obj.addComponent<Component>();
    int updates = 0;
    float seen = 0.0F;
    for (int i = 0; i < 50; ++i) {
        tweens.move(obj, {1, 2, 3}, 10.0F).setLoops(-1, LoopType::Yoyo).onUpdate([&updates] { ++updates; });
        tweens.jump(obj, {4, 0, 0}, 2.0F, 3, 10.0F);
        tweens.path(obj, {{1, 0, 0}, {1, 1, 0}, {2, 2, 2}}, 10.0F, PathType::Smooth);
        tweens.value(owner, 0.0F, 1.0F, 10.0F, [&seen](float v) { seen = v; });
        // Short ones that finish and free their slots while the others run.
        tweens.scale(obj, 2.0F, 0.05F);
    }
    for (int i = 0; i < 10; ++i) tweens.step(1.0F / 60.0F);  // past every start and the short ones' ends

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) tweens.step(1.0F / 60.0F);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(tweens.count(), 200U);
    EXPECT_GT(updates, 0);
    EXPECT_GT(seen, 0.0F);
}

}  // namespace
}  // namespace engine
