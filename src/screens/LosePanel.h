#pragma once

#include "engine/scene/Component.h"

// The screen after dying on the track. Its pay-out control comes with the reward screens.
class LosePanel final : public engine::Component {};
