#include "telemetry/LogEventApi.h"

#include "EventLogFixture.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/DeviceSide.h"
#include "services/GameHelper.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace {

using Myapi::LogEventApi;
using Myapi::ObjectLog;

constexpr std::int64_t kDayMs = 86'400'000;

std::string line(std::int64_t logId, int tries, const std::string& body) {
    return fmt::format("{};s;{};s;http://127.0.0.1:1/api/login;s;{}\n", logId, tries, body);
}

std::vector<std::string> bodies(const std::vector<EventLogServer::Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.body);
    return out;
}

using LogEventApiTest = EventLogFixture;

// Answers as a phone would, without a thread of its own.
class FixedDevice final : public zentro::plugin::Android::DeviceSide {
public:
    std::string countryCode() override { return "vn"; }
    std::string languageCode() override { return "vi"; }
    std::string adsIdentify() override { return ""; }
    std::string deviceIdentifier() override { return "dev-1"; }
};

class LogEventApiDevice : public EventLogFixture {
protected:
    LogEventApiDevice() { zentro::plugin::Android::DeviceSide::setCurrent(std::make_shared<FixedDevice>()); }
    ~LogEventApiDevice() override {
        rt.scene().clear();
        zentro::plugin::Android::DeviceSide::setCurrent(nullptr);
    }
    zentro::sdk::GameHelper& makeHelper() {
        return rt.scene().createObject("GameHelper").addComponent<zentro::sdk::GameHelper>();
    }
    std::string addressFor(const std::string& device) const {
        return fmt::format("{}/api/logResource?gameid=23&deviceid={}&platform=ANDROID&createTime={}", server.baseUrl(),
                           device, clock->nowMs() / 1000);
    }
};


TEST(LogEventApiRecords, AcceptanceIsASubstringOfAWholeAnswer) {
    const std::tuple<bool, const char*, bool> cases[] = {
        {true, R"({"status":1})", true},
        {true, R"({"status":10})", true},  // the plain substring test counts 10 as 1
        {true, R"({"status": 1})", false},
        {true, R"({"status":0})", false},
        {true, "<html>502</html>", false},
        {false, R"({"status":1})", false},
    };
    for (const auto& [ok, body, accepted] : cases) EXPECT_EQ(LogEventApi::isAccepted(ok, body), accepted) << body;
}

TEST_F(LogEventApiDevice, AWonLevelPostsItsRecordToTheLevelAddress) {
    makeHelper().AdsIdentify = "ad-id-123";
    GameRes::startLevel();
    GameRes::updateLevelTimer(42.9F);
    LogEventApi::Instance().logLevel(7, Myapi::TypeDif::Normal, Myapi::LevelPassStatus::Win, "Boxing");
    EXPECT_EQ(GameRes::timeStartGame, 0);
    EXPECT_EQ(GameRes::duarationPlayLv, 0.0F);
    settle();
    const auto records = server.records();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].kind, "logLevel");
    EXPECT_EQ(records[0].query,
              fmt::format("gameid=23&deviceid=ad-id-123&platform=ANDROID&createTime={}", clock->nowMs() / 1000));
    EXPECT_EQ(records[0].body, R"({"level":7,"levelDifficulty":"Normal","duration":"42","passLevelStatus":Win,"where":"Boxing"})");
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
}

TEST_F(LogEventApiDevice, TheAddressNamesTheKindGameDevicePlatformAndTimeUnescaped) {
    zentro::sdk::GameHelper& helper = makeHelper();
    // The advertising identifier stands for the device once it is longer than 2 characters.
    const std::pair<const char*, const char*> ids[] = {{"", "dev-1"}, {"ab", "dev-1"}, {"abc", "abc"}, {"a b&c", "a b&c"}};
    for (const auto& [advertising, device] : ids) {
        helper.AdsIdentify = advertising;
        EXPECT_EQ(LogEventApi::Instance().getbaseParam(Myapi::MyEventLog::logResource), addressFor(device)) << advertising;
    }
}

// The all-zero identifier of a device that limits ad tracking identifies nobody: the device's own
// identifier is sent, as it is before the device services exist.
TEST_F(LogEventApiDevice, AStoredAllZeroAdvertisingIdentifierSendsTheDeviceIdentifier) {
    EXPECT_EQ(LogEventApi::Instance().getbaseParam(Myapi::MyEventLog::logResource), addressFor("dev-1"));
    PrefsUtil::KeyAdsIdentify = "00000000-0000-0000-0000-000000000000";
    makeHelper();
    EXPECT_EQ(LogEventApi::Instance().getbaseParam(Myapi::MyEventLog::logResource), addressFor("dev-1"));
}

// Texts from settings and remote data go into JSON strings escaped; ordinary ones come out as the
// server has always read them, the level's status a bare word.
TEST(LogEventApiRecords, RecordsAreJsonWithTheirTextsEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {LogEventApi::loginRecord("vn"), R"({"country":"vn"})"},
        {LogEventApi::loginRecord("a\"b\\c\nd"), R"({"country":"a\"b\\c\nd"})"},
        {LogEventApi::levelRecord(7, Myapi::TypeDif::Normal, 42, Myapi::LevelPassStatus::Win, "Boxing"),
         R"({"level":7,"levelDifficulty":"Normal","duration":"42","passLevelStatus":Win,"where":"Boxing"})"},
        {LogEventApi::levelRecord(2, Myapi::TypeDif::Hard, 0, Myapi::LevelPassStatus::Play_again, "x\"}"),
         R"({"level":2,"levelDifficulty":"Hard","duration":"0","passLevelStatus":Play_again,"where":"x\"}"})"},
        {LogEventApi::resourceRecord(3, "source", "gold", 1, "gold", 25, 100, 125, "EndLevelWin"),
         R"({"level":3,"flowType":"source","itemType":"gold","itemId":1,"currency":"gold","amount":25,"valueBefore":100,"valueAfter":125,"dictionaryDetail":"EndLevelWin"})"},
        {LogEventApi::resourceRecord(3, "sink", "gold", 1, "gold", -5, 10, 5, "t\tab"),
         R"({"level":3,"flowType":"sink","itemType":"gold","itemId":1,"currency":"gold","amount":-5,"valueBefore":10,"valueAfter":5,"dictionaryDetail":"t\tab"})"},
        {LogEventApi::adRecord(4, Myapi::AdsTypeLog::Interstitial, "EndLevel"),
         R"({"level":4,"typeAd":"Interstitial","where":"EndLevel"})"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

// A setting may hold a line break or the separator: a queued record stays one line of four parts,
// and the server still decodes the text it was made of.
TEST_F(LogEventApiTest, ALineBreakOrSeparatorInATextKeepsTheQueuedRecordOneLine) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    PrefsUtil::MemCountryCode = "vn\nx";
    api.logLogin();
    PrefsUtil::MemCountryCode = "a;s;b";
    api.logLogin();
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    config.eventLogBaseUrl += "/x;s;\ny";
    configure(config);
    api.LogAds(Myapi::AdsTypeLog::Reward, "p");
    settle();
    const std::string text = queueText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    api.readLog();
    ASSERT_EQ(api.queuedCount(), 3U);
    const std::string countries[] = {"vn\nx", "a;s;b"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(nlohmann::json::parse(api.listQueueLog[i].jsonData).at("country"), countries[i]) << api.listQueueLog[i].jsonData;
    }
    EXPECT_NE(api.listQueueLog[2].url.find("/x%3bs%3b%0ay/api/logAd?"), std::string::npos) << api.listQueueLog[2].url;
}

TEST_F(LogEventApiTest, EveryKindOfFailureQueuesTheRecord) {
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    config.netTimeoutSeconds = 0.2;
    configure(config);
    const EventLogServer::Mode modes[] = {EventLogServer::Mode::Refuse, EventLogServer::Mode::Garbage,
                                          EventLogServer::Mode::Drop, EventLogServer::Mode::Slow};
    LogEventApi& api = LogEventApi::Instance();
    for (const EventLogServer::Mode mode : modes) {
        server.setMode(mode);
        api.LogAds(Myapi::AdsTypeLog::Reward, "ShopSkin");
        settle();
    }
    server.goAway();
    api.LogAds(Myapi::AdsTypeLog::Interstitial, "EndLevel");
    settle();
    ASSERT_EQ(api.listQueueLog.size(), 5U);
    std::string expected;
    for (const ObjectLog& log : api.listQueueLog) {
        EXPECT_EQ(log.tryCount, 0);
        EXPECT_EQ(log.logId, clock->nowMs());
        expected += log.toString() + "\n";
    }
    EXPECT_EQ(queueText(), expected);
}

TEST_F(LogEventApiTest, AnOfflineStartQueuesTheLoginAndTheRetryDrainsIt) {
    server.goAway();
    PrefsUtil::MemCountryCode = "VN";
    LogEventApi& api = LogEventApi::Instance();
    api.logLogin();
    settle();
    ASSERT_EQ(api.listQueueLog.size(), 1U);
    const ObjectLog queued = api.listQueueLog[0];
    EXPECT_EQ(queueText(), queued.toString() + "\n");
    EXPECT_EQ(queued.tryCount, 0);
    EXPECT_EQ(queued.jsonData, R"({"country":"VN"})");

    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.pushMemLog();
    // Raised and written before the post goes out.
    EXPECT_NE(queueText().find(std::to_string(queued.logId) + ";s;1;s;"), std::string::npos) << queueText();
    settle();
    EXPECT_TRUE(api.listQueueLog.empty());
    EXPECT_EQ(queueText(), "");
    EXPECT_EQ(bodies(server.records()), std::vector<std::string>{R"({"country":"VN"})"});
}

TEST_F(LogEventApiTest, EachSuccessDrainsTheQueueInOrder) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    for (int i = 1; i <= 3; ++i) api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
    settle();
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.LogAds(Myapi::AdsTypeLog::Reward, "new");
    settle();
    EXPECT_TRUE(api.listQueueLog.empty());
    const auto got = bodies(server.records());
    ASSERT_EQ(got.size(), 4U);
    EXPECT_NE(got[0].find("\"new\""), std::string::npos);
    for (int i = 1; i <= 3; ++i) EXPECT_NE(got[i].find(fmt::format("p{}", i)), std::string::npos) << got[i];
}

// Deliberately unlike the letter of the retry rule, which lets two chains post the head at once and
// a server then keep it twice: the second chain finds the head in flight and ends.
TEST_F(LogEventApiTest, TwoRetryChainsNeverHaveTheHeadInFlightTwice) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    api.LogAds(Myapi::AdsTypeLog::Reward, "head");
    settle();
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.pushMemLog();
    api.pushMemLog();
    EXPECT_TRUE(api.headInFlight());
    EXPECT_EQ(api.listQueueLog[0].tryCount, 1);
    settle();
    EXPECT_EQ(server.records().size(), 1U);
    EXPECT_TRUE(api.listQueueLog.empty());
}

TEST_F(LogEventApiTest, LoadingDropsDamagedLinesAndOldRetriedRecords) {
    const std::int64_t now = clock->nowMs();
    writeQueue(line(std::numeric_limits<std::int64_t>::min(), 4, "{\"drop\":\"tried4-longest-ago\"}") +
               line(std::numeric_limits<std::int64_t>::max(), 4, "{\"keep\":\"tried4-future\"}") +
               line(now - 2 * kDayMs, 4, "{\"keep\":\"tried4-2days\"}") +
               line(now - 4 * kDayMs, 4, "{\"drop\":\"tried4-4days\"}") +
               line(now - 4 * kDayMs, 3, "{\"keep\":\"tried3-4days\"}") +
               line(now, 0, "{\"where\":\"a;s;b\"}") +  // five parts
               "garbage\n" + line(now, 0, "{\"keep\":\"fresh\"}"));
    LogEventApi& api = LogEventApi::Instance();
    std::vector<std::string> kept;
    for (const ObjectLog& log : api.listQueueLog) kept.push_back(log.jsonData);
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"keep\":\"tried4-future\"}", "{\"keep\":\"tried4-2days\"}", "{\"keep\":\"tried3-4days\"}",
                                              "{\"keep\":\"fresh\"}"}));
    // Skipped lines stay in the file until it is next written.
    EXPECT_NE(queueText().find("garbage"), std::string::npos);
    api.saveListLog();
    EXPECT_EQ(queueText(), line(std::numeric_limits<std::int64_t>::max(), 4, "{\"keep\":\"tried4-future\"}") +
                               line(now - 2 * kDayMs, 4, "{\"keep\":\"tried4-2days\"}") +
                               line(now - 4 * kDayMs, 3, "{\"keep\":\"tried3-4days\"}") +
                               line(now, 0, "{\"keep\":\"fresh\"}"));
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A long time offline holds only the head of the queue in memory; the rest waits in the file alone
// and reaches the server, in order, once it is back.
TEST_F(LogEventApiTest, ALongOfflineQueueWaitsInTheFileAndDrainsInOrder) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    const std::size_t count = LogEventApi::kHeldInMemory + 5;
    for (std::size_t i = 0; i < count; ++i) {
        api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
        settle();
    }
    EXPECT_EQ(api.listQueueLog.size(), LogEventApi::kHeldInMemory);
    EXPECT_EQ(api.queuedCount(), count);
    EXPECT_EQ(lineCount(queueText()), count);

    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.pushMemLog();
    tickUntil([&] { return api.queuedCount() == 0 && rt.http().inFlight() == 0; });
    EXPECT_EQ(queueText(), "");
    const auto got = bodies(server.records());
    ASSERT_EQ(got.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_NE(got[i].find(fmt::format("\"p{}\"", i)), std::string::npos) << i << ": " << got[i];
    }
}

// A dropped line among the file's last ones would be taken for a waiting record: such a file is
// written afresh at load.
TEST_F(LogEventApiTest, ALongQueueLoadsItsHeadAndKeepsTheRestInTheFile) {
    const std::int64_t now = clock->nowMs();
    const std::size_t count = LogEventApi::kHeldInMemory + 3;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += line(now, 0, fmt::format("{{\"n\":{}}}", i));
    writeQueue(text + "garbage\n");
    LogEventApi& api = LogEventApi::Instance();
    EXPECT_EQ(api.listQueueLog.size(), LogEventApi::kHeldInMemory);
    EXPECT_EQ(api.queuedCount(), count);
    EXPECT_EQ(queueText(), text);
}

// A process killed in the middle of an append leaves a line without its end; the next record
// appended would be glued to it, and both lost. Deliberately stricter than the parse rule alone:
// the cut line is dropped even when its four parts happen to read.
TEST_F(LogEventApiTest, ALineCutShortAtTheEndIsDroppedAndTheNextAppendStandsAlone) {
    const std::int64_t now = clock->nowMs();
    writeQueue(line(now, 0, "{\"keep\":1}") + "1767225600000;s;0;s;http://h/api/login;s;{\"coun");
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    ASSERT_EQ(api.listQueueLog.size(), 1U);
    api.LogAds(Myapi::AdsTypeLog::Reward, "next");
    settle();
    LogEventApi::Instance().readLog();
    ASSERT_EQ(api.listQueueLog.size(), 2U);
    EXPECT_EQ(api.listQueueLog[1].jsonData, R"({"level":1,"typeAd":"Reward","where":"next"})");
}

TEST_F(LogEventApiTest, AnUnusableQueueFileIsMovedAsideAndTheGameGoesOn) {
    std::filesystem::create_directory(queueFile());
    LogEventApi& api = LogEventApi::Instance();
    EXPECT_TRUE(api.listQueueLog.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "log.dat.unusable-1"));
    server.goAway();
    api.LogAds(Myapi::AdsTypeLog::Reward, "after");
    settle();
    EXPECT_EQ(api.listQueueLog.size(), 1U);
    EXPECT_EQ(queueText(), api.listQueueLog[0].toString() + "\n");
}

TEST_F(LogEventApiTest, ARecordStillInFlightAtQuitWaitsInTheQueueFile) {
    server.setMode(EventLogServer::Mode::Slow);
    LogEventApi& api = LogEventApi::Instance();
    api.LogAds(Myapi::AdsTypeLog::Interstitial, "LoseLevel");
    rt.tick();
    EXPECT_FALSE(rt.http().finish(0.1));
    ASSERT_EQ(api.listQueueLog.size(), 1U);
    EXPECT_EQ(queueText(), api.listQueueLog[0].toString() + "\n");
}

}  // namespace
