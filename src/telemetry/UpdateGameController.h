#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace zentro::sdk {

// The update prompt: a title, a text, an update button and a close button. A mandatory prompt
// (status 2) has no close button and stays up after the update button, so the game cannot be
// played on until it is updated.
class UpdateGameController final : public engine::Component {
public:
    // Scene-set.
    engine::Handle<engine::Text> txtTitle;
    engine::Handle<engine::Text> txtDes;
    engine::Handle<engine::GameObject> btClose;

    int statusUpdate = 0;
    std::string gameidUpdate;
    std::string linkUpdate;

    // Nothing happens for a version older than this build's.
    void showUpdate(int verup, int status, const std::string& gameid, const std::string& link, const std::string& title,
                    const std::string& des);
    void onclickClose();
    void onClickUpdate();

    // Labels draw one line per line break and remote texts have none: the text is broken between
    // words into lines of at most `maxChars` bytes (a longer word keeps a line of its own).
    static std::string wrapWords(const std::string& text, std::size_t maxChars);
    static constexpr std::size_t kTitleLineChars = 22;
    static constexpr std::size_t kTextLineChars = 30;
};

}  // namespace zentro::sdk
