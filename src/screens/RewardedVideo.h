#pragma once

#include "ads/AdsHelper.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <string>

// Shows a rewarded video at `placement` for a screen. `earned` runs when the network reports the
// reward, and only while `owner` still lives: a screen destroyed during the video is never paid
// into. Nothing happens without an ad facade; whether a video is ready is the caller's question.
template <class Owner>
void showRewardedVideo(Owner& owner, const std::string& placement, std::function<void(Owner&)> earned) {
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr) return;
    const engine::Handle<Owner> self(owner);
    ads->showGift(placement, [self, earned = std::move(earned)](zentro::sdk::AD_State state) {
        if (state != zentro::sdk::AD_State::AD_REWARD_OK) return;
        if (Owner* o = self.get()) earned(*o);
    });
}
