/*
 * Fills and shows the update prompt, then acts on its buttons. showUpdate keeps the status, game
 * id and link that onClickUpdate later reads to decide whether to close and where to send the
 * player. wrapWords breaks the title and description into lines for their labels.
 */
#include "telemetry/UpdateGameController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "services/GameHelper.h"
#include "telemetry/UpdatePrompt.h"

namespace zentro::sdk {
namespace {

engine::GameObject* parentOf(engine::GameObject& object) {
    engine::Transform* parent = object.transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// Texts shorter than this are taken for placeholders and leave the label as the screen has it.
constexpr std::size_t kMinShownText = 4;

}  // namespace

void UpdateGameController::showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                                      const std::string& title, const std::string& des) {
    // An equal version passes: with build 100, version 99 is ignored and 100 is shown.
    if (verup < UpdatePrompt::kBuildVersion) return;
    if (engine::GameObject* close = btClose.get()) close->setActive(status != 2);
    if (engine::GameObject* parent = parentOf(gameObject())) parent->setActive(true);
    gameObject().setActive(true);
    if (title.size() >= kMinShownText) {
        if (engine::Text* t = txtTitle.get()) t->text = wrapWords(title, kTitleLineChars);
    }
    if (des.size() >= kMinShownText) {
        if (engine::Text* t = txtDes.get()) t->text = wrapWords(des, kTextLineChars);
    }
    statusUpdate = status;
    gameidUpdate = gameid;
    linkUpdate = link;
}

// With maxChars 22, "Update now to keep your progress" becomes "Update now to keep" (18 bytes) and
// "your progress", since adding " your" would make 23. Runs of spaces collapse to one.
std::string UpdateGameController::wrapWords(const std::string& text, std::size_t maxChars) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        // Without this, npos + 1 would wrap start to 0 and the loop would never end.
        if (end == std::string::npos) end = text.size();
        const std::size_t word = end - start;
        if (word > 0) {
            if (lineLength > 0 && lineLength + 1 + word > maxChars) {
                out += '\n';
                lineLength = 0;
            } else if (lineLength > 0) {
                out += ' ';
                ++lineLength;
            }
            out.append(text, start, word);
            lineLength += word;
        }
        // Line breaks already in the text are kept and restart the count.
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            lineLength = 0;
        }
        start = end + 1;
    }
    return out;
}

void UpdateGameController::onclickClose() {
    gameObject().setActive(false);
    if (engine::GameObject* parent = parentOf(gameObject())) parent->setActive(false);
}

void UpdateGameController::onClickUpdate() {
    if (statusUpdate == 1) onclickClose();
    // A link under 4 bytes counts as absent, and the game id is used instead.
    if (linkUpdate.size() >= 4) {
        GameHelper::gotoLink(linkUpdate);
    } else {
        GameHelper::gotoStore(gameidUpdate);
    }
}

}  // namespace zentro::sdk
