#pragma once

#include "engine/scene/Component.h"

// The chest screen opened by three keys. Its chests come with the chest rewards; its continue
// control is wired by the scene to close it and lead on.
class ChestRewardPanel final : public engine::Component {};
