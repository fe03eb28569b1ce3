/*
 * Checks ApiManager's form encoding and its POST requests against a local server from the fixture.
 * A request returns before its answer is known, so the test ticks the runtime until the callback
 * has stored one, then compares it with what the server recorded and what was logged.
 */
#include "telemetry/ApiManager.h"

#include "EventLogFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Myapi::ApiManager;

TEST(FormEncoding, EscapesSpaceControlsHighBytesAndTheReservedMarksOnly) {
    // A space becomes %20, not a plus sign, and hex digits are lower case. Text is escaped byte by
    // byte, so the two bytes C3 A9 of one accented letter give %c3%a9.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"AZaz09-._~()*", "AZaz09-._~()*"},
        {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {std::string("\x01\x1f\x7f", 3), "%01%1f%7f"},
        {"\xc3\xa9", "%c3%a9"},
        {R"({"level":7,"where":"Boxing"})", "%7b%22level%22%3a7%2c%22where%22%3a%22Boxing%22%7d"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(ApiManager::formEncode(text), encoded) << text;
}

using ApiManagerTest = EventLogFixture;

TEST_F(ApiManagerTest, PostsAFormAndReportsTheAnswer) {
    LogCapture log;
    // Empty until the callback runs, which lets tickUntil tell "no answer yet" from a failed one.
    std::optional<std::pair<bool, std::string>> answer;
    ApiManager::Instance().postRequest(server.baseUrl() + "/api/login?gameid=1", R"({"country":"VN"})",
                                       [&](bool ok, const std::string& text) { answer.emplace(ok, text); });
    tickUntil([&] { return answer.has_value(); });
    EXPECT_EQ(*answer, std::make_pair(true, std::string(R"({"status":1})")));
    ASSERT_EQ(server.records().size(), 1U);
    // The body arrives exactly as given, without form encoding.
    EXPECT_EQ(server.records()[0].body, R"({"country":"VN"})");
    EXPECT_TRUE(log.contains("mysdk: postRequest=" + server.baseUrl() + "/api/login?gameid=1"));
    EXPECT_TRUE(log.contains("mysdk: Form upload complete!"));

    server.setMode(EventLogServer::Mode::Refuse);
    // Without the reset, tickUntil would stop at once on the first request's answer.
    answer.reset();
    ApiManager::Instance().postRequest(server.baseUrl() + "/api/login",
                                       [&](bool ok, const std::string& text) { answer.emplace(ok, text); });
    tickUntil([&] { return answer.has_value(); });
    // On a refusal the callback gets false and the HTTP error as its text.
    EXPECT_EQ(*answer, std::make_pair(false, std::string("HTTP/1.1 500")));
    EXPECT_TRUE(log.contains("mysdk: HTTP/1.1 500=HTTP/1.1 500"));
}

}  // namespace
