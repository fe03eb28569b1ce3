/*
 * Checks the reader of outside JSON: what it refuses and where it says the fault lies, how the
 * size limit works, and that members keep the document's order. Each test calls parse directly on
 * a text held in memory.
 */
#include "telemetry/RemoteJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using zentro::sdk::RemoteJson;

// Every document from outside is read here: what it refuses, every reader refuses, and says where.
TEST(RemoteJson, RefusesABadDocumentNamingWhere) {
    // Columns count characters, not bytes: in the case with two accented letters the NUL is the
    // tenth character but the twelfth byte. The s suffix keeps the NULs, at which a plain literal
    // would be cut off.
    const std::pair<std::string, std::string> cases[] = {
        // A NUL would end the parser's reading, the rest left unread as though it were not there.
        {"{\"a\":1}\0{\"a\":\"x\",\"bogus\":["s, "line 1, column 8: a NUL byte, which JSON text never holds"},
        {"\0"s, "line 1, column 1: a NUL byte, which JSON text never holds"},
        {"{\"a\":\n  [1,\n   2]}\n\0\n"s, "line 4, column 1: a NUL byte, which JSON text never holds"},
        {"{\"\u00e9\u00e9\": \"x\0\"}"s, "line 1, column 10: a NUL byte, which JSON text never holds"},
        {"{\"a\": 1,\n  x}", "line 2, column 3: syntax error while parsing object key - invalid literal"},
        {"{\"a\": 1", "line 1, column 8: syntax error while parsing object - unexpected end of input"},
        {"[1e999]", "number overflow parsing '1e999'"},
        {std::string(33, '[') + std::string(33, ']'), "JSON nested deeper than 32 levels"},
    };
    for (const auto& [text, message] : cases) {
        try {
            RemoteJson::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::exception& e) {
            // Only the start of the message has to match, so any further detail after it is free
            // to vary.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0U) << e.what();
        }
    }
}

TEST(RemoteJson, TheSizeLimitIsTheCallers) {
    // The text is 104 bytes long. A limit of 50 refuses it and a limit of exactly 104 lets it
    // through.
    const std::string text = "[\"" + std::string(100, 'x') + "\"]";
    EXPECT_THROW(RemoteJson::parse(text, 50), std::length_error);
    EXPECT_EQ(RemoteJson::parse(text, text.size()).at(0).get<std::string>().size(), 100U);
}

TEST(RemoteJson, KeepsTheMembersInTheirOrder) {
    // A sorted map would give alpha, mid, zeta. The escaped NUL is six plain characters in the
    // document, so it is accepted and decoded.
    const auto doc = RemoteJson::parse(R"({"zeta": 1, "alpha": "\u0000 escaped is text", "mid": [true]})");
    std::string keys;
    for (const auto& [key, value] : doc.items()) keys += key + ",";
    EXPECT_EQ(keys, "zeta,alpha,mid,");
    EXPECT_EQ(doc.at("alpha").get<std::string>(), "\0 escaped is text"s);
}

}  // namespace
