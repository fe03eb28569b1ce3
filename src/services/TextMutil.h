#pragma once

#include "engine/scene/Component.h"
#include "services/StateCapText.h"
#include "services/TypeText.h"

#include <optional>
#include <string>

namespace zentro::sdk {

// A text object that names its text by a key and a capitalisation. With no texts loaded per
// language, a key resolves to the object's own text (as the scene gave it) in the capitalisation
// asked for: an object keyed for localisation keeps reading as it was built, capitalised.
class TextMutil final : public engine::Component {
public:
    std::string key;  // empty: not keyed
    TypeText typeText = TypeText::Text_UI;
    StateCapText stateCap = StateCapText::None;
    bool isView = false;
    bool setOnStart = false;
    bool setOnAwake = false;

    void Awake() override;
    void OnEnable() override { isView = true; }
    void OnDisable() override { isView = false; }
    void Start() override;
    void OnDestroy() override;

    // False for an object without a key, or without a text component of kind `typeText`.
    bool setText();
    bool setText(const std::string& newKey);

private:
    // The object's own text, taken the first time it is set, so setting it again (a language
    // switch) starts from the scene's text and not from an earlier capitalisation.
    std::optional<std::string> sourceText_;
};

}  // namespace zentro::sdk
