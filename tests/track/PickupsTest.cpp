/*
 * Checks what touching a pickup or food does to the player's counters and to the object itself.
 * Each test boots the game fixture, builds the item and a collider that stands for the player or a
 * plain block, and hands one to the other through OnTriggerEnter without simulating a collision.
 */
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "support/GameFixture.h"
#include "track/FoodItem.h"
#include "track/PickUpItem.h"

#include <gtest/gtest.h>

namespace {

class Pickups : public GameFixture {
protected:
    void SetUp() override { boot(); }

    PickUpItem& pickup(ItemType type) {
        engine::GameObject& obj = rt.scene().createObject("Pickup");
        auto& item = obj.addComponent<PickUpItem>();
        item.itemType = type;
        item.mesh = engine::Handle<engine::GameObject>(rt.scene().createObject("Mesh", &obj));
        return item;
    }
    engine::Collider& toucher(bool isPlayer) {
        engine::GameObject& obj = rt.scene().createObject(isPlayer ? "PlayerLike" : "Block");
        if (isPlayer) {
            obj.setTag("Player");
            obj.setLayer(engine::Layers::nameToLayer("Player"));
        }
        return obj.addComponent<engine::Collider>();
    }
};

TEST_F(Pickups, KeysCountToThreeAndStopThere) {
    // Starts one below the cap, so the first key fills it and the second has to leave it at 3.
    PrefsUtil::CurrentKey = 2;
    pickup(ItemType::KEY).OnTriggerEnter(toucher(true));
    EXPECT_EQ(PrefsUtil::CurrentKey, 3);
    pickup(ItemType::KEY).OnTriggerEnter(toucher(true));
    EXPECT_EQ(PrefsUtil::CurrentKey, 3);
}

TEST_F(Pickups, GiftsScheduleOneSurpriseAndCoinsCreditNothing) {
    const int gold = GameRes::Gold;
    pickup(ItemType::GIFT).OnTriggerEnter(toucher(true));
    pickup(ItemType::GIFT).OnTriggerEnter(toucher(true));
    EXPECT_EQ(PlayerStats::Instance()->currentSurpriseGift, 1);
    pickup(ItemType::COIN).OnTriggerEnter(toucher(true));
    EXPECT_EQ(GameRes::Gold, gold);
}

TEST_F(Pickups, AnyContactRetiresThePickupTwoSecondsLaterButOnlyThePlayerCollects) {
    PickUpItem& item = pickup(ItemType::KEY);
    // Held as a handle because the item is destroyed during the test and its reference then
    // dangles.
    engine::Handle<engine::GameObject> obj(item.gameObject());
    item.OnTriggerEnter(toucher(false));
    EXPECT_EQ(PrefsUtil::CurrentKey, 0);
    EXPECT_TRUE(item.mesh->activeSelf());
    // One tick short of two seconds; the next two ticks cross the limit.
    tick(119);
    EXPECT_TRUE(obj);
    tick(2);
    EXPECT_FALSE(obj);
}

TEST_F(Pickups, FoodIsEatenOnceAndOnlyByThePlayer) {
    engine::GameObject& obj = rt.scene().createObject("Food");
    auto& food = obj.addComponent<FoodItem>();
    food.display = engine::Handle<engine::GameObject>(rt.scene().createObject("Display", &obj));
    auto& volume = obj.addComponent<engine::Collider>();
    // The block goes first, while the food is still whole and a wrong reaction would show.
    food.OnTriggerEnter(toucher(false));
    EXPECT_TRUE(food.display->activeSelf());
    EXPECT_TRUE(volume.enabled());
    food.OnTriggerEnter(toucher(true));
    EXPECT_FALSE(food.display->activeSelf());
    EXPECT_FALSE(volume.enabled());
}

}  // namespace
