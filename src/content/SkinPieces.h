#pragma once

#include "content/UiFactory.h"

#include <string>

namespace engine {
class GameObject;
}

// The eleven head skins "head1" … "head11", each one look in two forms: the 3D piece worn on the
// character's head and its flat icon for the screens. A skin keeps its colours and outline in both,
// so the piece in the shop is the piece on the head.
class SkinPieces {
public:
    static constexpr int kCount = 11;

    static std::string name(int skin) { return "head" + std::to_string(skin); }
    // The 3D piece of skin 1..kCount as a hidden child of a head's holder, named after the skin.
    static engine::GameObject& head(engine::GameObject& holder, int skin);
    // The icon of skin 1..kCount: a screen object of `place` named `objectName`, its shapes inside.
    static engine::GameObject& icon(engine::GameObject& parent, const std::string& objectName, int skin,
                                    const UiFactory::Place& place);
    // Registers every skin's model for the reward screens under "Skin/" + its name.
    static void registerModels();
};
