/*
 * Puts a keyed object's text into the wanted capitalisation. setText finds the text component,
 * remembers its first content and writes back what MutilLanguage makes of it; the same path serves
 * Awake, Start and a language switch.
 */
#include "services/TextMutil.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "services/MutilLanguage.h"

namespace zentro::sdk {
namespace {

std::string* textOf(engine::GameObject& object, TypeText type) {
    if (type == TypeText::Text_Rich) {
        auto* label = object.getComponent<engine::TextLabel3D>();
        return label != nullptr ? &label->text : nullptr;
    }
    auto* text = object.getComponent<engine::Text>();
    return text != nullptr ? &text->text : nullptr;
}

}  // namespace

void TextMutil::Awake() {
    if (setOnAwake) setText();
}

void TextMutil::Start() {
    if (setOnStart) setText();
    // Registered even when neither flag is set, so a language switch still reaches it.
    MutilLanguage::Instance().add(*this);
}

void TextMutil::OnDestroy() { MutilLanguage::Instance().remove(*this); }

bool TextMutil::setText() {
    if (key.empty()) return false;
    const auto kind = static_cast<std::int32_t>(typeText);
    // A number outside the enum changes nothing yet counts as done.
    if (kind < 0 || kind > 2) return true;
    std::string* target = textOf(gameObject(), typeText);
    if (target == nullptr) {
        engine::Log::sdk("TextMutil {}: no text of kind {} on {}", key, kind, name());
        return false;
    }
    // With "Level one" kept, AllCap shows "LEVEL ONE" and a later None restores "Level one".
    if (!sourceText_) sourceText_ = *target;
    *target = MutilLanguage::getStringWithKey(key, stateCap, *sourceText_);
    return true;
}

bool TextMutil::setText(const std::string& newKey) {
    key = newKey;
    return setText();
}

}  // namespace zentro::sdk
