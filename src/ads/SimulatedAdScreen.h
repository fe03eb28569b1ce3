#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace zentro::sdk {

// What the simulated ad networks put on screen, as a phone's ad SDK would: a full-screen ad with a
// countdown and a close control, the banner strip, and the native placeholder where the native
// was asked for. While a full-screen ad is up the game is frozen and silent and no banner shows,
// and it carries on as it was once the ad has gone.
class SimulatedAdScreen final : public engine::Component {
public:
    engine::Handle<engine::GameObject> fullScreen;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::Button> closeButton;
    engine::Handle<engine::GameObject> bannerTop;
    engine::Handle<engine::GameObject> bannerBottom;
    // A screen object directly under the canvas, centre-anchored.
    engine::Handle<engine::GameObject> nativeAd;

    void Awake() override;
    void LateUpdate() override;

    bool adUp() const { return up_; }

private:
    void begin(bool rewarded);
    void end();

    bool up_ = false;
    float timeScaleBefore_ = 1.0F;
};

}  // namespace zentro::sdk
