#pragma once

#include "engine/scene/Handle.h"
#include "services/StateCapText.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
}

namespace zentro::sdk {

class TextMutil;

// The text-key service. No table of texts per language is loaded: a key resolves to the default
// text handed over with it, in the requested capitalisation. It keeps the keyed text objects that
// are alive so a language switch can set them all again. Main thread only.
class MutilLanguage {
public:
    static constexpr std::string_view langDefault = "default";
    // Handed over as a default text, it leaves the label as it was.
    static constexpr std::string_view kKeepText = "0d0o";

    // Made on first use and kept for the whole run.
    static MutilLanguage& Instance();

    void initRes();
    void reInitRes();
    // Stores the language and sets every registered text again.
    void setLang(const std::string& lang);

    // `defaulttxt` in the capitalisation `stateCap`; the key does not change the result. Casing
    // touches ASCII letters only: other characters (UTF-8 sequences) pass unchanged.
    static std::string getStringWithKey(std::string_view key, StateCapText stateCap, std::string_view defaulttxt);
    static void setText(engine::Text* textui, std::string_view defaulttxt);
    static void setTextWithKey(engine::Text* textui, std::string_view key, std::string_view defaulttxt);

    void add(TextMutil& text);
    void remove(const TextMutil& text);
    // The keyed objects that had their first frame and are not destroyed, in order of registration.
    const std::vector<engine::Handle<TextMutil>>& listTxt() const { return listTxt_; }

private:
    MutilLanguage() = default;

    std::vector<engine::Handle<TextMutil>> listTxt_;
};

}  // namespace zentro::sdk
