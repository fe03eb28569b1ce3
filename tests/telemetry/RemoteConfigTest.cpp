/*
 * Boots a game against a remote document and checks what reaches the current ad configuration, the
 * persisted preferences and the log. A test sets its preferences and settings first, writes the
 * document, and only then calls bootAndFetch, which runs the fetch and the parse to their end. Log
 * lines tell how far the parse came: parserConfig1 is expected after a complete one and must be
 * absent after a fault. Some suites run the same checks on a document read from a file and on one
 * fetched over HTTP.
 */
#include "ads/AdsHelper.h"
#include "ads/ObjectAdsCf.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "services/GameUtil.h"
#include "support/LogCapture.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/RemoteConfigFixture.h"
#include "telemetry/RemoteConfigParser.h"
#include "telemetry/RemoteConfigService.h"
#include "telemetry/ServicesDependency.h"
#include "telemetry/UpdateGameController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::ordered_json;
using zentro::sdk::AdsHelper;

AdsHelper& ads() { return *AdsHelper::Instance(); }

class RemoteConfig : public RemoteConfigFixture {};

// The same document read from a file and fetched from a web address.
class RemoteConfigFromEither : public RemoteConfigFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The fixture's constructor has already pointed the settings at the file; this replaces that
    // address before the test body boots the game.
    void SetUp() override {
        if (GetParam()) serveOverHttp();
    }
};

TEST_P(RemoteConfigFromEither, TheDevicesRegionBecomesCurrentAndIsPersisted) {
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    // The country is given in capitals while the table's key and the stored code are "vn", so the
    // test also covers the change to lower case.
    config.deviceCountry = "VN";
    zentro::sdk::AppConfig::setCurrent(config);
    writeValues({{"ads_region_android", ordered_json{{"default", entry(10)}, {"vn", entry(77)}}}});
    LogCapture log;
    bootAndFetch();
    tickUntil([] { return PrefsUtil::MemCountryCode.get() == "vn"; });
    EXPECT_TRUE(log.contains("mysdk: fir fetch ok")) << zentro::sdk::AppConfig::current().remoteConfigUrl;
    EXPECT_EQ(ads().currConfig().countrycode, "vn");
    EXPECT_EQ(ads().currConfig().fullTotalOfday, 77);
    EXPECT_EQ(PrefsUtil::CfFullTotalOfDay, 77);
    // The document gives seconds and the configuration holds milliseconds: 45 becomes 45000, and
    // the text "20" becomes 20000.
    EXPECT_EQ(ads().currConfig().fullDeltatime, 45000);
    EXPECT_EQ(ads().currConfig().giftDeltatime, 20000) << "an integer given as a numeric text";
    EXPECT_EQ(ads().adsConfigAllRegion().size(), 2U);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / zentro::sdk::RemoteConfigService::kCacheFile));
}

TEST_F(RemoteConfig, AnyOtherCountryGetsTheDefaultEntry) {
    // The table has no "fr" entry, so the total must be the default entry's 10 and not the 77 of
    // "vn".
    PrefsUtil::MemCountryCode = "fr";
    writeValues({{"ads_region_android", ordered_json{{"default", entry(10)}, {"vn", entry(77)}}}});
    bootAndFetch();
    EXPECT_EQ(ads().currConfig().fullTotalOfday, 10);
    EXPECT_EQ(PrefsUtil::CfFullTotalOfDay, 10);
}

TEST_F(RemoteConfig, AnEntryLeavingOutTheInterstitialStepsInheritsThePersistedOnes) {
    // The part before '#' fills the circle list with 3 and 0, the part after it the other list
    // with 10. entry() has no step_show_full, so these values can come from the preference alone.
    PrefsUtil::CfStepFull = "cir:3,0#re:10";
    writeValues({{"ads_region_android", ordered_json{{"default", entry(10)}}}});
    bootAndFetch();
    EXPECT_EQ(ads().currConfig().fullStepShowCircle, (std::vector<int>{3, 0}));
    EXPECT_EQ(ads().currConfig().fullStepShowRe, (std::vector<int>{10}));
}

TEST_P(RemoteConfigFromEither, AMissingRequiredMemberStopsTheParseAndKeepsTheCurrentConfiguration) {
    PrefsUtil::MemCountryCode = "vn";
    ordered_json broken = entry(77);
    // Only the "vn" entry is broken, and it follows "default" in the table. The default entry is
    // therefore read and kept, the next one throws, and neither the region switch nor the update
    // prompt behind it is reached. The total of 200 is in neither entry, which shows that the
    // earlier configuration still stands.
    broken.erase("giftDeltatime");
    writeValues({{"ads_region_android", ordered_json{{"default", entry(10)}, {"vn", broken}}},
                 {"cf_game_update_android", ordered_json{{"status", 2}, {"version", 101}, {"gameid", "com.zentro.munchdash"}}}});
    LogCapture log;
    bootAndFetch();
    EXPECT_TRUE(log.contains("mysdk: ex=required member 'giftDeltatime' is missing"));
    EXPECT_FALSE(log.contains("mysdk: parserConfig1"));
    EXPECT_EQ(ads().currConfig().fullTotalOfday, 200) << "the region switch did not happen";
    EXPECT_EQ(ads().adsConfigAllRegion().count("default"), 1U) << "entries before the fault stay";
    EXPECT_EQ(PrefsUtil::UpdateStatus, 0) << "the update prompt was not read";
}

INSTANTIATE_TEST_SUITE_P(RemoteConfig, RemoteConfigFromEither, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "OverHttp" : "FromAFile"; });

TEST_F(RemoteConfig, OptionalAndOpenAppMembersAreAppliedAndStored) {
    // Starts from a valid entry and adds the optional members. The interval text holds two groups
    // parted by ';', hence a list of two. Step texts go to the circle list after "cir:" and to the
    // other list after "re:", while the native one is a bare number.
    ordered_json e = entry(10);
    e.update({{"Sdk_version_show_banner", 28},
              {"interval_showfull", "1,5,3;6,20,2"},
              {"step_show_banner", "cir:0"},
              {"step_show_native", "10"},
              {"step_show_full", "cir:0,3"},
              {"step_show_gift", "re:0"},
              {"cf_show_splash_wait", 4},
              {"cf_open_ad_type", 2},
              {"cf_open_ad_showat", 1},
              {"cf_open_ad_show_firstopen", 1},
              {"cf_open_ad_deltime", 15},
              {"cf_open_ad_level_show", 5},
              {"cf_count_open_show_ads_open", 3}});
    writeValues({{"ads_region_android", ordered_json{{"default", e}}}});
    bootAndFetch();
    const auto& c = ads().currConfig();
    EXPECT_EQ(PrefsUtil::AndroidBuildVerShowBanner, 28);
    EXPECT_EQ(c.listIntervalShow.size(), 2U);
    EXPECT_EQ(c.bnStepShowCircle, std::vector<int>{0});
    EXPECT_EQ(c.nativeStepShow, std::vector<int>{10});
    EXPECT_EQ(c.fullStepShowCircle, (std::vector<int>{0, 3}));
    EXPECT_EQ(c.giftStepShowRe, std::vector<int>{0});
    EXPECT_EQ(c.countWaitSplash, 4);
    EXPECT_EQ(PrefsUtil::CfWaitSplash, 4);
    EXPECT_EQ(PrefsUtil::CfOpenAdType, 2);
    EXPECT_EQ(PrefsUtil::CfOpenAdLevelShow, 5);
    EXPECT_EQ(PrefsUtil::CfCountOpenShowAdsOpen, 3);
    const auto& open = zentro::plugin::Android::GameUtil::openAdConfig();
    EXPECT_EQ(open.typeShow, 2);
    EXPECT_EQ(open.showat, 1);
    EXPECT_EQ(open.isShowFirstOpen, 1);
    EXPECT_EQ(open.deltime, 15);
}

TEST_F(RemoteConfig, AWrongTypeInAnyMemberStopsTheParse) {
    // Numbers are neither rounded nor converted from booleans, so 1.5 and true are faults. Two
    // cases are whole numbers that do not fit: 3000000 s is 3,000,000,000 ms, and 9999999999 is
    // too large as it stands, both past the 2,147,483,647 of a 32-bit int.
    const std::pair<const char*, ordered_json> cases[] = {
        {"typeBanner", "x"},
        {"fullTotalOfday", ordered_json::array()},
        {"fullLevelStart", 1.5},
        {"defaultFullNumover", true},
        {"fullDeltatime", 3000000},
        {"giftTotalOfday", "9999999999"},
        {"giftDeltatime", nullptr},
        {"Sdk_version_show_banner", "v"},
        {"interval_showfull", 5},
        {"step_show_banner", 0},
        {"step_show_native", ordered_json::object()},
        {"step_show_full", 3},
        {"step_show_gift", false},
        {"cf_show_splash_wait", "six"},
        {"cf_open_ad_type", "t"},
        {"cf_open_ad_showat", ordered_json::array()},
        {"cf_open_ad_show_firstopen", "f"},
        {"cf_open_ad_deltime", "d"},
        {"cf_open_ad_level_show", "l"},
        {"cf_count_open_show_ads_open", "c"},
    };
    for (const auto& [member, bad] : cases) {
        ordered_json e = entry(10);
        // One member is replaced in, or added to, an otherwise valid entry, so a throw can only be
        // due to that member. Both calls share one block because it does not matter which of the
        // two readers meets it.
        e[member] = bad;
        zentro::sdk::ObjectAdsCf config("default");
        EXPECT_ANY_THROW({
            zentro::sdk::RemoteConfigParser::applyEntry(e, config);
            zentro::sdk::RemoteConfigParser::applyOpenApp(e, 1);
        }) << member;
    }
}

TEST_F(RemoteConfig, AFailedFetchAppliesNothing) {
    LogCapture log;
    bootAndFetch();  // no document at the address
    EXPECT_TRUE(log.contains("mysdk: fir fetch failed"));
    // Without a document the parser is not even entered, so its first log line must be missing
    // too.
    EXPECT_FALSE(log.contains("parserConfig0"));
    EXPECT_EQ(PrefsUtil::CountOpenShowAdsOpen, 1);
}

TEST_F(RemoteConfig, TheShippedExampleAppliesEveryMember) {
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    // Replaces the address of the test's own document, and must do so before the boot that fetches
    // it.
    config.remoteConfigUrl = (ModuleLoader::assetsFolder() / "remote-config.example.json").string();
    zentro::sdk::AppConfig::setCurrent(config);
    PrefsUtil::MemCountryCode = "fr";
    LogCapture log;
    bootAndFetch();
    EXPECT_TRUE(log.contains("mysdk: parserConfig1"));
    const auto& c = ads().currConfig();
    EXPECT_EQ(c.fullTotalOfday, 40);
    EXPECT_EQ(c.fullLevelStart, 3);
    EXPECT_EQ(c.fullDefaultNumover, 2);
    EXPECT_EQ(c.fullDeltatime, 60000);
    EXPECT_EQ(c.giftTotalOfday, 30);
    EXPECT_EQ(c.giftDeltatime, 30000);
    EXPECT_EQ(c.listIntervalShow.size(), 2U);
    EXPECT_EQ(c.bnStepShowRe, std::vector<int>{0});
    EXPECT_EQ(c.fullStepShowRe, std::vector<int>{10});
    EXPECT_EQ(PrefsUtil::AndroidBuildVerShowBanner, 24);
    EXPECT_EQ(PrefsUtil::CfCountOpenShowAdsOpen, 3) << "the last entry carrying it decides; vn does not";
    EXPECT_EQ(ads().adsConfigAllRegion().at("vn").fullLevelStart, 1);
    // The promo and the update prompt show that the parse went on past the ad settings.
    EXPECT_EQ(zentro::sdk::FIRhelper::Instance()->getGamePromo()->pkg, "com.zentro.slapkings");
    EXPECT_TRUE(zentro::sdk::GameHelper::Instance()->updateGameController->gameObject().activeInHierarchy());
}

// The description is used both in failure messages and, with its blanks and hyphens replaced, as
// the test's name. It must therefore be different for each case and hold no other punctuation.
struct BadDocument {
    const char* what;
    std::string text;
    bool overHttp = false;
};

class BadDocuments : public RemoteConfigFixture, public ::testing::WithParamInterface<BadDocument> {};

// A parser that called itself once per bracket could run out of stack at this depth.
std::string nested() { return std::string(100000, '[') + std::string(100000, ']'); }

// The parameters are made before any fixture is.
struct Entries : RemoteConfigFixture {
    using RemoteConfigFixture::entry;
};

// A table that would apply (the device is in "vn"), then a NUL and junk the parser would never read.
std::string table() { return ordered_json{{"default", Entries::entry(5)}, {"vn", Entries::entry(7)}}.dump(); }
// The NUL is added as a one-character std::string because appending it as a C string would add
// nothing. What follows it is the start of a second object that is never closed.
std::string tableThenNul() {
    return ordered_json{{"ads_region_android", table()}}.dump() + std::string(1, '\0') + R"({"ads_region_android": [)";
}
// Here dump() writes the NUL as an escape, so the outer document is valid JSON. The NUL appears
// only once the value has been decoded, and it is the reading of the table inside that must refuse
// it.
std::string tableWithNulInside() { return ordered_json{{"ads_region_android", table() + std::string(1, '\0') + "{junk"}}.dump(); }

TEST_P(BadDocuments, NeitherCrashNorHangNorApply) {
    if (GetParam().overHttp) serveOverHttp();
    PrefsUtil::MemCountryCode = "vn";
    writeDocument(GetParam().text);
    LogCapture log;
    bootAndFetch();
    // A bad document may be stopped by the fetch or by the parser, and either line will do. The
    // total must stay at 200; the table's entries would have made it 5 or 7.
    EXPECT_TRUE(log.contains("mysdk: fir fetch failed") || log.contains("mysdk: ex=")) << GetParam().what;
    EXPECT_FALSE(log.contains("mysdk: parserConfig1"));
    EXPECT_EQ(ads().currConfig().fullTotalOfday, 200);
}

INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, BadDocuments,
    ::testing::Values(BadDocument{"five megabytes", "{\"ads_region_android\":\"" + std::string(5'000'000, ' ') + "\"}"},
                      BadDocument{"five megabytes over http", "{\"ads_region_android\":\"" + std::string(5'000'000, ' ') + "\"}",
                                  true},
                      BadDocument{"nested document", nested()},
                      BadDocument{"nested value", ordered_json{{"ads_region_android", nested()}}.dump()},
                      BadDocument{"not UTF-8", "{\"ads_region_android\":\"\xff\xfe\"}"}, BadDocument{"not an object", "[1,2]"},
                      BadDocument{"entry not an object", R"({"ads_region_android":"{\"vn\":3}"})"},
                      BadDocument{"table not JSON", R"({"ads_region_android":"{vn"})"},
                      BadDocument{"NUL after the document", tableThenNul()},
                      BadDocument{"NUL after the document over http", tableThenNul(), true},
                      BadDocument{"NUL inside a value", tableWithNulInside()}),
    [](const auto& param) {
        std::string name = param.param.what;
        // GoogleTest takes no blanks or hyphens in a test name: "not UTF-8" becomes "not_UTF_8".
        for (char& c : name) c = c == ' ' || c == '-' ? '_' : c;
        return name;
    });

}  // namespace
