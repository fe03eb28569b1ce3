#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <string>

namespace engine {
class Text;
}

// Says what the prize screen's bonus counter counts, as it counts: the reward and its multiplier,
// then the coins passing into the prize, then that they are all in. The counter's own number is
// the prize panel's; this only reads it, and dims it once it has run down to 0, so an emptied
// counter does not read as "you got 0".
class BonusChipCaption final : public engine::Component {
public:
    engine::Handle<engine::Text> value;
    engine::Handle<engine::Text> caption;

    // The caption for what the counter shows.
    static const char* CaptionFor(const std::string& counter);

    void Update() override;
};
