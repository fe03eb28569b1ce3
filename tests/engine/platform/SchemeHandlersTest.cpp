/*
 * Gives SchemeHandlers::textNames the text of desktop association files and checks whether it
 * finds an application for the "market" scheme.
 */
#include "engine/platform/SchemeHandlers.h"

#include <gtest/gtest.h>

namespace {

TEST(SchemeHandlers, AFileNamesAHandlerOnlyOnALineOfItsOwnWithAnApplication) {
    // The line must begin with the exact key and name an application. A lone ";" names none, "#"
    // makes the line a comment, and "marketplace" merely starts with the same letters. No section
    // heading is needed.
    const std::pair<const char*, bool> cases[] = {
        {"[Default Applications]\nx-scheme-handler/market=store.desktop\n", true},
        {"x-scheme-handler/market=store.desktop;", true},
        {"[MIME Cache]\nx-scheme-handler/http=firefox.desktop;\n", false},
        {"x-scheme-handler/market=\n", false},
        {"x-scheme-handler/market=;\n", false},
        {"# x-scheme-handler/market=store.desktop\n", false},
        {"x-scheme-handler/marketplace=other.desktop\n", false},
        {"", false},
    };
    for (auto [text, names] : cases) EXPECT_EQ(engine::SchemeHandlers::textNames(text, "market"), names) << text;
}

}  // namespace
