#pragma once

#include <string>
#include <string_view>

// The one big button of the battle HUD. The boss battle and the bonus jump share it under their
// own captions, and show it only while a tap on it does something: a button that is there but
// ignores the player reads as a broken game.
class SlapButton {
public:
    static constexpr std::string_view kSlap = "SLAP!";
    static constexpr std::string_view kJump = "JUMP!";

    static void Show(bool shown);
    static void SetCaption(std::string_view caption);
    // Empty when there is no button or it has no label.
    static std::string Caption();
};
