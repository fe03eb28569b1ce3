/*
 * Checks how a country code leads to a language and how labels get their text from a key, a
 * default text and a capitalisation rule. No translations are loaded here, so a key resolves to
 * the default, which for a scene label is the text it was built with. A TextMutil sets its label
 * when it starts and is registered with MutilLanguage, whose setLang then sets the registered
 * labels again. The scene tests therefore need a tick between building a label and checking it.
 */
#include "engine/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "save/PrefsUtil.h"
#include "services/CountryCodeUtil.h"
#include "services/MutilLanguage.h"
#include "services/TextMutil.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zentro::sdk::CountryCodeUtil;
using zentro::sdk::MutilLanguage;
using zentro::sdk::StateCapText;
using zentro::sdk::TextMutil;
using zentro::sdk::TypeText;

TEST(CountryCodeUtil, TheFirstCultureHoldingTheCodeGivesTheLanguage) {
    // A country with several cultures gets the first one listed, not the most spoken: gb gives cy
    // because cy-GB is met before en-GB. Case does not matter, and a code found in no culture
    // gives "default", as does an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"vn", "vi"},
        {"VN", "vi"},
        {"gb", "cy"},
        {"us", "en"},
        {"IN", "gu"},
        {"ca", "en"},
        {"ch", "de"},
        {"be", "fr"},
        {"es", "ca"},
        {"za", "af"},
        {"no", "nb"},
        {"ar", "es"},
        {"sg", "zh"},
        {"ng", "default"},
        {"", "default"},
        // A code longer than a region can still sit inside a culture's name.
        {"-vn", "vi"},
        {"xx", "default"},
    };
    for (auto [code, language] : cases) EXPECT_EQ(CountryCodeUtil::getLanguageCodeFromCountryCode(code), language) << code;
}

TEST(CountryCodeUtil, LogsTheCodeAsGivenOnlyWhenACultureMatched) {
    LogCapture log;
    CountryCodeUtil::getLanguageCodeFromCountryCode("vn");
    CountryCodeUtil::getLanguageCodeFromCountryCode("ng");
    // Compares the whole list, so the lookup of ng, which matched nothing, must have left no line.
    EXPECT_EQ(log.matching("getLanguageCodeFromCountryCode"),
              std::vector<std::string>{"mysdk: getLanguageCodeFromCountryCode countryCode=vn, re=vi"});
}

TEST(MutilLanguage, CapitalisesTheDefaultTextWhateverTheKey) {
    // FirstCapOnly lowers the rest of the text, while FirstCap leaves it alone: hELLO becomes
    // Hello under the first and HELLO under the second. AllCap changes ASCII letters only, so the
    // é stays small. A value outside the enum, here 9, leaves the text as it is.
    const std::tuple<StateCapText, const char*, const char*> cases[] = {
        {StateCapText::FirstCapOnly, "hELLO wORLD", "Hello world"},
        {StateCapText::FirstCap, "hELLO", "HELLO"},
        {StateCapText::AllLow, "ABC", "abc"},
        {StateCapText::AllCap, "abc déf", "ABC DéF"},
        {StateCapText::FirstCap, "a", "A"},
        {StateCapText::FirstCapOnly, "a", "A"},
        {StateCapText::None, "mIxEd", "mIxEd"},
        {StateCapText::AllCap, "", ""},
        {static_cast<StateCapText>(9), "mIxEd", "mIxEd"},
    };
    for (auto [cap, in, out] : cases) {
        EXPECT_EQ(MutilLanguage::getStringWithKey("any_key", cap, in), out) << in;
        EXPECT_EQ(MutilLanguage::getStringWithKey("", cap, in), out) << in;
    }
}

TEST(MutilLanguage, TheKeepMarkerLeavesATextAsItWas) {
    engine::Runtime rt;
    auto& text = rt.scene().createObject("T").addComponent<engine::Text>();
    text.text = "Play";
    // "0d0o" is not shown as a text: it tells setText to leave the label untouched.
    MutilLanguage::setText(&text, "0d0o");
    EXPECT_EQ(text.text, "Play");
    MutilLanguage::setTextWithKey(&text, "k", "Go");
    EXPECT_EQ(text.text, "Go");
    MutilLanguage::setText(nullptr, "Go");  // no component: nothing happens
}

class KeyedTexts : public GameFixture {
protected:
    // Builds an object with a label of the wanted kind and a TextMutil beside it. The label comes
    // first and the fields are filled in before any tick, because setOnStart takes effect when the
    // component starts and needs the key, rule and type by then.
    TextMutil& keyed(const std::string& key, const std::string& own, StateCapText cap, TypeText type = TypeText::Text_UI) {
        engine::GameObject& obj = rt.scene().createObject("Keyed");
        if (type == TypeText::Text_Rich) {
            obj.addComponent<engine::TextLabel3D>().text = own;
        } else {
            obj.addComponent<engine::Text>().text = own;
        }
        auto& t = obj.addComponent<TextMutil>();
        t.key = key;
        t.stateCap = cap;
        t.typeText = type;
        t.setOnStart = true;
        return t;
    }
};

// The mended fault: with no texts loaded a keyed label used to be set to the empty text.
TEST_F(KeyedTexts, AKeyResolvesToTheObjectsOwnTextCapitalised) {
    TextMutil& ui = keyed("txt_play", "tap to play", StateCapText::AllCap);
    TextMutil& world = keyed("txt_boss", "bOSS", StateCapText::FirstCapOnly, TypeText::Text_Rich);
    tick();
    EXPECT_EQ(ui.gameObject().getComponent<engine::Text>()->text, "TAP TO PLAY");
    EXPECT_EQ(world.gameObject().getComponent<engine::TextLabel3D>()->text, "Boss");
    EXPECT_TRUE(ui.isView);
}

TEST_F(KeyedTexts, AnUnkeyedTextOrAMissingComponentAnswersFalse) {
    TextMutil& unkeyed = keyed("", "Keep me", StateCapText::AllCap);
    tick();
    // Without a key the label is left alone, so not even AllCap is applied to it.
    EXPECT_FALSE(unkeyed.setText());
    EXPECT_EQ(unkeyed.gameObject().getComponent<engine::Text>()->text, "Keep me");
    TextMutil& noLabel = keyed("k", "x", StateCapText::AllCap);
    noLabel.typeText = TypeText::Text_Rich;  // its object holds a plain text only
    EXPECT_FALSE(noLabel.setText());
    // A value that is neither Text_UI nor Text_Rich answers true, unlike a known type whose
    // component is absent.
    noLabel.typeText = static_cast<TypeText>(5);
    EXPECT_TRUE(noLabel.setText());
}

TEST_F(KeyedTexts, SetLangStoresTheLanguageAndSetsEveryRegisteredTextAgain) {
    TextMutil& a = keyed("a", "first", StateCapText::FirstCap);
    TextMutil& b = keyed("b", "SECOND", StateCapText::AllLow);
    // Starts both components, which sets their texts and puts them on the list that setLang goes
    // through.
    tick();
    auto& textA = *a.gameObject().getComponent<engine::Text>();
    // Spoils the shown text, so that "First" afterwards can only come from the remembered "first"
    // with its capital applied.
    textA.text = "changed";
    LogCapture log;
    MutilLanguage::Instance().setLang("fr");
    EXPECT_EQ(PrefsUtil::MemSetLang.get(), "fr");
    EXPECT_EQ(log.matching("mutil lang initRes 0").size(), 1U);
    // Set again from the scene's text, not from what it shows now.
    EXPECT_EQ(textA.text, "First");
    EXPECT_EQ(b.gameObject().getComponent<engine::Text>()->text, "second");
    rt.scene().destroy(b.gameObject());
    tick();
    std::size_t alive = 0;
    // An entry's get() gives null once its object is gone, so the two numbers agree only if no
    // dead entry stayed in the list.
    for (const auto& h : MutilLanguage::Instance().listTxt()) alive += h.get() != nullptr ? 1 : 0;
    EXPECT_EQ(alive, MutilLanguage::Instance().listTxt().size()) << "a destroyed text left the list";
}

}  // namespace
