#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace zentro::sdk {

// The service object that lives for the whole run: it counts launches, starts the event-log
// traffic a few seconds after the first frame and keeps the level timer going. The first copy to
// wake is the one; a later copy removes itself without counting.
class SDKManager final : public engine::Component {
public:
    static constexpr float kLoginDelaySeconds = 3.0F;
    static constexpr float kRetryDelaySeconds = 5.0F;

    static SDKManager* Instance();
    // Launches so far, this one included.
    static inline int globalCountPlay = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine startTraffic();
};

}  // namespace zentro::sdk
