#include "telemetry/LogEventApi.h"

#include "EventLogFixture.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/DeviceSide.h"
#include "services/GameHelper.h"
#include "support/LoopbackListener.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace {

using Myapi::LogEventApi;
using Myapi::ObjectLog;

// A day in milliseconds, 24 * 3600 * 1000, the unit of the record ids, which double as creation
// times.
constexpr std::int64_t kDayMs = 86'400'000;

// Builds one line as the queue file holds it: id, number of tries, address and body, joined by
// ";s;" and ended by a line break. A line must split into exactly these four parts to be loaded.
std::string line(std::int64_t logId, int tries, const std::string& body) {
    return fmt::format("{};s;{};s;http://127.0.0.1:1/api/login;s;{}\n", logId, tries, body);
}

std::vector<std::string> bodies(const std::vector<EventLogServer::Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.body);
    return out;
}

// "p0", "p1", ...: the places of `count` rewarded-video records made one after another.
std::vector<std::string> rewardPlaces(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(fmt::format("p{}", i));
    return out;
}

class LogEventApiTest : public EventLogFixture {
protected:
    // Ticks until the queue has drained, never with more than the bound in flight, and checks that
    // the server got a rewarded-video record for each of `places`, in whatever order they went.
    void expectDrainedInto(const std::vector<std::string>& places) {
        tickUntil([&] {
            EXPECT_LE(rt.http().inFlight(), Myapi::LogQueueWriter::kMaxInFlight);
            return LogEventApi::Instance().queuedCount() == 0 && rt.http().inFlight() == 0;
        });
        EXPECT_EQ(queueText(), "");
        auto got = bodies(server.records());
        std::sort(got.begin(), got.end());
        std::vector<std::string> expected;
        for (const std::string& where : places) expected.push_back(LogEventApi::adRecord(1, Myapi::AdsTypeLog::Reward, where));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
};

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
        return fmt::format("{}/api/logResource?gameid=23&deviceid={}&platform=ANDROID&createTime={}", server.baseUrl(), device,
                           clock->nowMs() / 1000);
    }
};


TEST(LogEventApiRecords, AcceptanceIsASubstringOfAWholeAnswer) {
    const std::tuple<bool, const char*, bool> cases[] = {
        {true, R"({"status":1})", true},   {true, R"({"status":10})", true},  // the plain substring test counts 10 as 1
        {true, R"({"status": 1})", false}, {true, R"({"status":0})", false},
        {true, "<html>502</html>", false}, {false, R"({"status":1})", false},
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
    EXPECT_EQ(records[0].body,
              R"({"level":7,"levelDifficulty":"Normal","duration":"42","passLevelStatus":Win,"where":"Boxing"})");
    EXPECT_EQ(LogEventApi::Instance().queuedCount(), 0U);
    EXPECT_EQ(queueText(), "");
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
        EXPECT_EQ(nlohmann::json::parse(api.queueHead()[i].jsonData).at("country"), countries[i]);
    }
    EXPECT_NE(api.queueHead()[2].url.find("/x%3bs%3b%0ay/api/logAd?"), std::string::npos) << api.queueHead()[2].url;
}

TEST_F(LogEventApiTest, EveryKindOfFailureQueuesTheRecord) {
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    config.netTimeoutSeconds = 0.2;
    configure(config);
    const EventLogServer::Mode modes[] = {EventLogServer::Mode::Refuse, EventLogServer::Mode::Garbage, EventLogServer::Mode::Drop,
                                          EventLogServer::Mode::Slow};
    LogEventApi& api = LogEventApi::Instance();
    for (const EventLogServer::Mode mode : modes) {
        server.setMode(mode);
        api.LogAds(Myapi::AdsTypeLog::Reward, "ShopSkin");
        settle();
    }
    server.goAway();
    api.LogAds(Myapi::AdsTypeLog::Interstitial, "EndLevel");
    settle();
    const std::vector<ObjectLog> queued = api.queueHead();
    ASSERT_EQ(queued.size(), 5U);
    std::string expected;
    for (ObjectLog log : queued) {
        EXPECT_EQ(log.logId, clock->nowMs());
        // Each line is written as the record was made; later tries are counted beside the file.
        log.tryCount = 0;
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
    ASSERT_EQ(api.queuedCount(), 1U);
    const ObjectLog queued = api.queueHead()[0];
    EXPECT_EQ(queueText(), queued.toString() + "\n");
    EXPECT_EQ(queued.tryCount, 0);
    EXPECT_EQ(queued.jsonData, R"({"country":"VN"})");

    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.pushMemLog();
    api.flush();
    // Raised and written before the post goes out.
    EXPECT_EQ(api.queueHead()[0].tryCount, 1);
    std::ifstream head(dir.path() / "log.dat.head");
    std::stringstream written;
    written << head.rdbuf();
    EXPECT_EQ(written.str(), "head 0\ntries 0 1\n");
    settle();
    EXPECT_EQ(api.queuedCount(), 0U);
    EXPECT_EQ(queueText(), "");
    EXPECT_EQ(bodies(server.records()), std::vector<std::string>{R"({"country":"VN"})"});
}

// A new record drains what waited before it. Up to kMaxInFlight posts are out at once, so the
// server may take neighbours in either order.
TEST_F(LogEventApiTest, EachSuccessDrainsTheQueue) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    for (int i = 1; i <= 3; ++i) api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
    settle();
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.LogAds(Myapi::AdsTypeLog::Reward, "new");
    settle();
    EXPECT_EQ(api.queuedCount(), 0U);
    auto got = bodies(server.records());
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (const char* where : {"new", "p1", "p2", "p3"})
        expected.push_back(LogEventApi::adRecord(1, Myapi::AdsTypeLog::Reward, where));
    EXPECT_EQ(got, expected);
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
    api.flush();
    EXPECT_EQ(api.inFlight(), 1U);
    EXPECT_EQ(api.queueHead()[0].tryCount, 1);
    settle();
    EXPECT_EQ(server.records().size(), 1U);
    EXPECT_EQ(api.queuedCount(), 0U);
}

TEST_F(LogEventApiTest, LoadingDropsDamagedLinesAndOldRetriedRecords) {
    const std::int64_t now = clock->nowMs();
    writeQueue(line(std::numeric_limits<std::int64_t>::min(), 4, "{\"drop\":\"tried4-longest-ago\"}") +
               line(std::numeric_limits<std::int64_t>::max(), 4, "{\"keep\":\"tried4-future\"}") +
               line(now - 2 * kDayMs, 4, "{\"keep\":\"tried4-2days\"}") +
               line(now - 4 * kDayMs, 4, "{\"drop\":\"tried4-4days\"}") +
               line(now - 4 * kDayMs, 3, "{\"keep\":\"tried3-4days\"}") + line(now, 0, "{\"where\":\"a;s;b\"}") +  // five parts
               "garbage\n" + line(now, 0, "{\"keep\":\"fresh\"}"));
    LogEventApi& api = LogEventApi::Instance();
    std::vector<std::string> kept;
    for (const ObjectLog& log : api.queueHead()) kept.push_back(log.jsonData);
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"keep\":\"tried4-future\"}", "{\"keep\":\"tried4-2days\"}",
                                              "{\"keep\":\"tried3-4days\"}", "{\"keep\":\"fresh\"}"}));
    EXPECT_EQ(api.queuedCount(), 4U);
    // Skipped lines stay in the file until the records around them have gone.
    EXPECT_NE(queueText().find("garbage"), std::string::npos);
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A long time offline holds only the head of the queue in memory; the rest waits in the file alone
// and reaches the server, each record once, once it is back, a few posts at a time.
TEST_F(LogEventApiTest, ALongOfflineQueueWaitsInTheFileAndDrains) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    const std::size_t count = Myapi::LogQueueWriter::kWindow + 5;
    for (std::size_t i = 0; i < count; ++i) {
        api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
        settle();
    }
    EXPECT_EQ(api.queueHead().size(), Myapi::LogQueueWriter::kWindow);
    EXPECT_EQ(api.queuedCount(), count);
    EXPECT_EQ(lineCount(queueText()), count);

    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.pushMemLog();
    expectDrainedInto(rewardPlaces(count));
}

// Loading reads the file a line at a time and holds only its head: the file itself is left as it is.
TEST_F(LogEventApiTest, ALongQueueLoadsItsHeadAndKeepsTheRestInTheFile) {
    const std::int64_t now = clock->nowMs();
    const std::size_t count = Myapi::LogQueueWriter::kWindow + 3;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += line(now, 0, fmt::format("{{\"n\":{}}}", i));
    writeQueue(text + "garbage\n");
    LogEventApi& api = LogEventApi::Instance();
    EXPECT_EQ(api.queueHead().size(), Myapi::LogQueueWriter::kWindow);
    EXPECT_EQ(api.queuedCount(), count);
    EXPECT_EQ(queueText(), text + "garbage\n");
}

// A process killed in the middle of an append leaves a line without its end; the next record
// appended would be glued to it, and both lost. Deliberately stricter than the parse rule alone:
// the cut line is dropped even when its four parts happen to read.
TEST_F(LogEventApiTest, ALineCutShortAtTheEndIsDroppedAndTheNextAppendStandsAlone) {
    const std::int64_t now = clock->nowMs();
    writeQueue(line(now, 0, "{\"keep\":1}") + "1767225600000;s;0;s;http://h/api/login;s;{\"coun");
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    ASSERT_EQ(api.queuedCount(), 1U);
    api.LogAds(Myapi::AdsTypeLog::Reward, "next");
    settle();
    LogEventApi::Instance().readLog();
    ASSERT_EQ(api.queuedCount(), 2U);
    EXPECT_EQ(api.queueHead()[1].jsonData, R"({"level":1,"typeAd":"Reward","where":"next"})");
}

TEST_F(LogEventApiTest, AnUnusableQueueFileIsMovedAsideAndTheGameGoesOn) {
    std::filesystem::create_directory(queueFile());
    LogEventApi& api = LogEventApi::Instance();
    EXPECT_EQ(api.queuedCount(), 0U);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "log.dat.unusable-1"));
    server.goAway();
    api.LogAds(Myapi::AdsTypeLog::Reward, "after");
    settle();
    ASSERT_EQ(api.queuedCount(), 1U);
    EXPECT_EQ(queueText(), api.queueHead()[0].toString() + "\n");
}

TEST_F(LogEventApiTest, ARecordStillInFlightAtQuitWaitsInTheQueueFile) {
    server.setMode(EventLogServer::Mode::Slow);
    LogEventApi& api = LogEventApi::Instance();
    api.LogAds(Myapi::AdsTypeLog::Interstitial, "LoseLevel");
    api.flush();
    rt.tick();
    EXPECT_FALSE(rt.http().finish(0.1));
    ASSERT_EQ(api.queuedCount(), 1U);
    EXPECT_EQ(queueText(), api.queueHead()[0].toString() + "\n");
}

}  // namespace

namespace {

// A server that takes connections into its backlog and never answers.
class SilentServer {
public:
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(socket_.port()); }

private:
    LoopbackListener socket_{256};
};

TEST_F(LogEventApiTest, AServerThatNeverAnswersHoldsOnlyAFewPostsAndTheRestWaitOnDisk) {
    SilentServer silent;
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    config.eventLogBaseUrl = silent.baseUrl();
    configure(config);
    LogEventApi& api = LogEventApi::Instance();
    for (int i = 0; i < 40; ++i) {
        api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
        api.flush();
        rt.tick();
        EXPECT_LE(rt.http().inFlight(), Myapi::LogQueueWriter::kMaxInFlight);
    }
    EXPECT_EQ(api.inFlight(), Myapi::LogQueueWriter::kMaxInFlight);
    EXPECT_EQ(api.queuedCount(), 40U);
    EXPECT_EQ(lineCount(queueText()), 40U);
}

// Accepted records ahead of the head are not sent again by the next start, though their lines are
// still in the file.
TEST_F(LogEventApiTest, AcceptedRecordsAreNotSentAgainAfterARestart) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    api.LogAds(Myapi::AdsTypeLog::Reward, "first");
    settle();
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    // The new record drains the old one; the queue then empties, and a third waits alone.
    api.LogAds(Myapi::AdsTypeLog::Reward, "second");
    settle();
    server.goAway();
    api.LogAds(Myapi::AdsTypeLog::Reward, "third");
    settle();
    ASSERT_TRUE(server.listen(error)) << error;
    api.readLog();
    ASSERT_EQ(api.queuedCount(), 1U);
    api.pushMemLog();
    settle();
    auto got = bodies(server.records());
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (const char* where : {"first", "second", "third"})
        expected.push_back(LogEventApi::adRecord(1, Myapi::AdsTypeLog::Reward, where));
    EXPECT_EQ(got, expected);
}

}  // namespace

namespace {

// Offline, a new record is posted as itself and counts as no try of those waiting before it: they
// are tried again only by the start's retry or after a success. So a long offline run, started
// again days later, drops nothing that was not really tried four times; and once the server is
// back, the first new record it takes drains the queue.
TEST_F(LogEventApiTest, NewRecordsMadeOfflineAreNoTriesOfTheRecordsWaiting) {
    server.goAway();
    LogEventApi& api = LogEventApi::Instance();
    const std::size_t beforeRetry = 3;
    const std::size_t count = 50;
    const auto expectTries = [&] {
        const std::vector<ObjectLog> head = api.queueHead();
        for (std::size_t i = 0; i < head.size(); ++i) {
            EXPECT_EQ(head[i].tryCount, i < beforeRetry ? 1 : 0) << head[i].jsonData;
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i == beforeRetry) {
            api.pushMemLog();
            settle();
        }
        api.LogAds(Myapi::AdsTypeLog::Reward, fmt::format("p{}", i));
        settle();
    }
    ASSERT_EQ(api.queuedCount(), count);
    expectTries();

    clock->advance(4 * kDayMs);
    api.readLog();
    EXPECT_EQ(api.queuedCount(), count);
    api.LogAds(Myapi::AdsTypeLog::Reward, "still offline");
    settle();
    EXPECT_EQ(api.queuedCount(), count + 1);
    expectTries();

    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    api.LogAds(Myapi::AdsTypeLog::Reward, "back");
    std::vector<std::string> places = rewardPlaces(count);
    places.insert(places.end(), {"still offline", "back"});
    expectDrainedInto(places);
}

}  // namespace
