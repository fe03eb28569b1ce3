/*
 * Produces label texts by changing the case of a default text, and keeps the list of keyed texts
 * to refresh. setLang stores the language and calls setText on each listed TextMutil, which comes
 * back to getStringWithKey for its capitalised text. Objects join the list through add in their
 * Start and leave through remove in their OnDestroy.
 */
#include "services/MutilLanguage.h"

#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "save/PrefsUtil.h"
#include "services/TextMutil.h"

#include <algorithm>

namespace zentro::sdk {
namespace {

// Plain range tests, so the result does not depend on the locale and bytes of UTF-8 sequences pass
// through.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string mapped(std::string_view text, char (*f)(char)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), f);
    return out;
}

// The first character is at most one byte wide for the casing here: a letter outside ASCII is not
// cased anyway.
std::string firstUpper(std::string text) {
    text[0] = upper(text[0]);
    return text;
}

}  // namespace

MutilLanguage& MutilLanguage::Instance() {
    static MutilLanguage instance;
    return instance;
}

void MutilLanguage::initRes() { engine::Log::sdk("mutil lang initRes 0"); }

void MutilLanguage::reInitRes() { engine::Log::sdk("mutil lang reInitRes 0"); }

void MutilLanguage::setLang(const std::string& lang) {
    PrefsUtil::MemSetLang = lang;
    initRes();
    // A text may be destroyed by another's change; walk a copy and skip the dead.
    const auto texts = listTxt_;
    for (const auto& handle : texts) {
        if (TextMutil* text = handle.get()) text->setText();
    }
}

std::string MutilLanguage::getStringWithKey(std::string_view /*key*/, StateCapText stateCap, std::string_view defaulttxt) {
    // Leaves early so that firstUpper has a first character to work on.
    if (defaulttxt.empty()) return std::string(defaulttxt);
    switch (stateCap) {
        case StateCapText::FirstCap: return firstUpper(std::string(defaulttxt));
        // "hELLO wORLD" becomes "Hello world" here, while FirstCap turns it into "HELLO wORLD".
        case StateCapText::FirstCapOnly: return firstUpper(mapped(defaulttxt, lower));
        case StateCapText::AllCap: return mapped(defaulttxt, upper);
        case StateCapText::AllLow: return mapped(defaulttxt, lower);
        // Covers None and any number outside the enum that a scene object might hold.
        default: return std::string(defaulttxt);
    }
}

void MutilLanguage::setText(engine::Text* textui, std::string_view defaulttxt) {
    if (textui == nullptr || defaulttxt == kKeepText) return;
    textui->text = std::string(defaulttxt);
}

void MutilLanguage::setTextWithKey(engine::Text* textui, std::string_view /*key*/, std::string_view defaulttxt) {
    setText(textui, defaulttxt);
}

void MutilLanguage::add(TextMutil& text) { listTxt_.emplace_back(text); }

void MutilLanguage::remove(const TextMutil& text) {
    // Also sweeps out handles whose object is already gone, so dead entries do not pile up.
    std::erase_if(listTxt_, [&](const engine::Handle<TextMutil>& h) { return h.get() == nullptr || h.get() == &text; });
}

}  // namespace zentro::sdk
