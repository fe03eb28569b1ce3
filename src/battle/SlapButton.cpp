/*
 * Forwards visibility and caption changes to the button held by UIController, looking it up afresh
 * on every call.
 */
#include "battle/SlapButton.h"

#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

engine::Button* button() {
    UIController* ui = UIController::Instance();
    return ui != nullptr ? ui->slapBtn.get() : nullptr;
}

engine::Text* label() {
    engine::Button* b = button();
    return b != nullptr ? b->gameObject().getComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

// Without a UIController or button this does nothing, so a request made too early is dropped, not
// remembered.
void SlapButton::Show(bool shown) {
    if (engine::Button* b = button()) engine::setShown(&b->gameObject(), shown);
}

void SlapButton::SetCaption(std::string_view caption) {
    if (engine::Text* t = label()) t->text = caption;
}

std::string SlapButton::Caption() {
    const engine::Text* t = label();
    return t != nullptr ? t->text : std::string();
}
