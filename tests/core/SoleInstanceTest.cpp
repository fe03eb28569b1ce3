/*
 * Tests a single place per component type, which a component claims for itself in Awake and a
 * lookup merely reads. The claim happens as soon as the component is added, while the removal of a
 * surplus copy or of a destroyed holder is checked after a tick.
 */
#include "core/SoleInstance.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

namespace {

class Service final : public engine::Component {
public:
    void Awake() override { SoleInstance<Service>::claim(*this); }
    void Start() override { ++starts; }
    static inline int starts = 0;  // of every copy
};

TEST(SoleInstance, ALookupNeverMakesOne) {
    engine::Runtime rt;
    EXPECT_EQ(SoleInstance<Service>::get(), nullptr);
    EXPECT_EQ(rt.scene().findObjectOfType<Service>(true), nullptr);
}

TEST(SoleInstance, TheFirstCopyKeepsThePlaceAndALaterOneGoesWithoutRunning) {
    engine::Runtime rt;
    // The counter is static and outlives a runtime, so it has to be zeroed before counting.
    Service::starts = 0;
    Service& first = rt.scene().createObject("first").addComponent<Service>();
    rt.tick();
    // This copy is gone after the next tick, when a plain reference would dangle; the handle reads
    // null instead.
    const engine::Handle<Service> second(rt.scene().createObject("second").addComponent<Service>());
    rt.tick();
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(SoleInstance<Service>::get(), &first);
    EXPECT_EQ(Service::starts, 1);
    rt.scene().load([](engine::Scene&) {});
    EXPECT_EQ(SoleInstance<Service>::get(), &first);  // a root holder survives scene loads
}

TEST(SoleInstance, OnceTheHolderIsGoneTheNextCopyTakesThePlace) {
    {
        engine::Runtime rt;
        Service& first = rt.scene().createObject("first").addComponent<Service>();
        rt.scene().destroy(first.gameObject());
        rt.tick();
        EXPECT_EQ(SoleInstance<Service>::get(), nullptr);
        Service& next = rt.scene().createObject("next").addComponent<Service>();
        // No tick is needed in between, because addComponent has already run Awake and its claim.
        EXPECT_EQ(SoleInstance<Service>::get(), &next);
    }
    engine::Runtime later;  // a new run of the application starts with an empty place
    EXPECT_EQ(SoleInstance<Service>::get(), nullptr);
}

}  // namespace
