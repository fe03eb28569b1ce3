#pragma once

#include "ads/SimulatedAdScreen.h"
#include "engine/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

// The game with rewarded videos that a test plays through the simulated networks, as a player
// would: a tap on the offer, the ad's full screen, then its end or its close button.
class RewardedVideoFixture : public GameFixture {
protected:
    // Lets the simulated networks fetch their first videos.
    void loadVideos() { tick(120); }

    // Taps `offer` and lets the video play to its end; false when no ad came up.
    bool watchVideo(engine::Button& offer) {
        clock->advance(31 * 1000);  // past the spacing between rewarded videos
        tick();
        if (!offer.click()) return false;
        tick(2);
        zentro::sdk::SimulatedAdScreen* screen = adScreen();
        if (screen == nullptr || !screen->adUp()) return false;
        for (int i = 0; i < 900 && screen->adUp(); ++i) tick();
        tick(3);
        return true;
    }

    // Taps `offer` and closes the video before it pays; false when no ad came up.
    bool closeVideoEarly(engine::Button& offer) {
        clock->advance(31 * 1000);
        tick();
        if (!offer.click()) return false;
        tick(2);
        zentro::sdk::SimulatedAdScreen* screen = adScreen();
        if (screen == nullptr || !screen->adUp()) return false;
        screen->closeButton->click();
        tick(3);
        return true;
    }

    zentro::sdk::SimulatedAdScreen* adScreen() { return rt.scene().findObjectOfType<zentro::sdk::SimulatedAdScreen>(); }
};
