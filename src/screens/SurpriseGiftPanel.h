#pragma once

#include "engine/scene/Component.h"

// The screen that opens a gift box collected on the track. Its prize comes with the gift screens;
// its continue control is wired by the scene to close it and lead on.
class SurpriseGiftPanel final : public engine::Component {};
