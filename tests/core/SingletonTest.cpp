/*
 * Pins down how Instance() resolves: it takes a component already in the scene, otherwise creates
 * an object for it, and returns null once that instance has been destroyed. Each test builds its
 * own Runtime, because that refusal lasts for one run.
 */
#include "core/Singleton.h"
#include "engine/Runtime.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class Solo final : public Singleton<Solo> {};

TEST(Singleton, FindsTheSceneInstanceOrMakesOneThatSurvivesLoads) {
    engine::Runtime rt;
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "(singleton) Solo");
    EXPECT_EQ(Solo::Instance(), made);
    // The loaded scene adds nothing, so getting the same pointer back shows that the object
    // outlived the load.
    rt.scene().load([](engine::Scene&) {});
    EXPECT_EQ(Solo::Instance(), made);
}

TEST(Singleton, PrefersTheOneTheSceneHoldsAndComplainsAboutTwo) {
    engine::Runtime rt;
    Solo& first = rt.scene().createObject("a").addComponent<Solo>();
    rt.scene().createObject("b").addComponent<Solo>();
    LogCapture log;
    EXPECT_EQ(Solo::Instance(), &first);
    EXPECT_TRUE(
        log.contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                     "Reopening the scene might fix it."));
}

TEST(Singleton, AfterItsInstanceIsDestroyedItStaysGoneForTheRun) {
    {
        // The inner scope ends this runtime before the next one is built.
        engine::Runtime rt;
        Solo* s = Solo::Instance();
        rt.scene().destroy(s->gameObject());
        rt.tick();
        LogCapture log;
        EXPECT_EQ(Solo::Instance(), nullptr);
        EXPECT_TRUE(
            log.contains("[Singleton] Instance 'Solo' already destroyed on application quit. "
                         "Won't create again - returning null."));
        // Refusing must also leave no new object behind.
        EXPECT_EQ(rt.scene().findObjectOfType<Solo>(), nullptr);
    }
    engine::Runtime next;  // a new run of the application starts afresh
    EXPECT_NE(Solo::Instance(), nullptr);
}

}  // namespace
