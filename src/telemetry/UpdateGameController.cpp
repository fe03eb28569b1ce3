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
    if (verup < UpdatePrompt::kBuildVersion) return;
    if (engine::GameObject* close = btClose.get()) close->setActive(status != 2);
    if (engine::GameObject* parent = parentOf(gameObject())) parent->setActive(true);
    gameObject().setActive(true);
    if (title.size() >= kMinShownText) {
        if (engine::Text* t = txtTitle.get()) t->text = title;
    }
    if (des.size() >= kMinShownText) {
        if (engine::Text* t = txtDes.get()) t->text = des;
    }
    statusUpdate = status;
    gameidUpdate = gameid;
    linkUpdate = link;
}

void UpdateGameController::onclickClose() {
    gameObject().setActive(false);
    if (engine::GameObject* parent = parentOf(gameObject())) parent->setActive(false);
}

void UpdateGameController::onClickUpdate() {
    if (statusUpdate == 1) onclickClose();
    if (linkUpdate.size() >= 4) {
        GameHelper::gotoLink(linkUpdate);
    } else {
        GameHelper::gotoStore(gameidUpdate);
    }
}

}  // namespace zentro::sdk
