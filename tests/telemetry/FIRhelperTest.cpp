/*
 * Takes the services front and the update prompt through launches and checks what each leaves in
 * the settings, the log, the analytics file and the opened links. A test writes the remote values
 * and installs any services check before it boots, since both are used during the launch. The
 * check's answer decides whether the fetch goes ahead; fetched values reach the ads configuration,
 * the settings or the prompt, and a kept copy can stand in for them on a later launch. Settings
 * survive a cleared scene, so a test resets a value before booting again to see whether the new
 * launch wrote it.
 */
#include "ads/AdsHelper.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "support/CapturedLinks.h"
#include "support/LogCapture.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/FirAnalytics.h"
#include "telemetry/RemoteConfigFixture.h"
#include "telemetry/RemoteConfigService.h"
#include "telemetry/ServicesDependency.h"
#include "telemetry/UpdateGameController.h"
#include "telemetry/UpdatePrompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;
using zentro::sdk::DependencyStatus;
using zentro::sdk::FIRhelper;
using zentro::sdk::ServicesDependency;

class Front : public RemoteConfigFixture {
protected:
    // The instance outlives the test, and a check may hold references to that test's locals, so it
    // is removed before another test can run it.
    ~Front() override { ServicesDependency::instance().setCheck(nullptr); }
    // Callers pick a total other than 200, the value they expect where no table was applied.
    void writeTable(int fullTotal) { writeValues({{"ads_region_android", ordered_json{{"default", entry(fullTotal)}}}}); }
};

TEST_F(Front, CallbacksWaitForTheCheckInTheirOrderAndLaterOnesRunAtOnce) {
    ServicesDependency::Callback answer;
    // The check keeps the callback instead of calling it, so the test itself decides when the
    // services answer.
    ServicesDependency::instance().setCheck([&](ServicesDependency::Callback a) { answer = std::move(a); });
    bootAndFetch();
    std::vector<int> heard;
    FIRhelper::Initialize([&](DependencyStatus) { heard.push_back(1); });
    FIRhelper::Initialize([&](DependencyStatus) { heard.push_back(2); });
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(FIRhelper::Instance()->statusInitFir, 0);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(ServicesDependency::instance().initialized());
    answer(DependencyStatus::Available);
    EXPECT_TRUE(ServicesDependency::instance().initialized());
    EXPECT_EQ(ServicesDependency::instance().dependencyStatus(), DependencyStatus::Available);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(FIRhelper::Instance()->statusInitFir, 1) << "the front's own callback ran first";
    // The sign records which status the late callback was given: 3 for Available, -3 for anything
    // else.
    FIRhelper::Initialize([&](DependencyStatus s) { heard.push_back(s == DependencyStatus::Available ? 3 : -3); });
    EXPECT_EQ(heard.back(), 3);
}

TEST_F(Front, ServicesThatCannotRunFetchNothing) {
    writeTable(9);
    ServicesDependency::instance().setCheck([](ServicesDependency::Callback a) { a(DependencyStatus::UnavailableMissing); });
    LogCapture log;
    bootAndFetch();
    EXPECT_TRUE(log.contains("UnavailableMissing"));
    EXPECT_EQ(FIRhelper::Instance()->statusInitFir, 0);
    // The table on offer says 9, so 200 shows that it was not applied.
    EXPECT_EQ(zentro::sdk::AdsHelper::Instance()->currConfig().fullTotalOfday, 200);
}

// The engine's own analytics hears of the launch when the front is made, not when the outside
// services turn out to run: a check that never answers still sends it, once.
TEST_F(Front, TheEngineAnalyticsLoginGoesOutAtCreationWhateverTheCheckSays) {
    rt.setDataFolder(dir.path());
    ServicesDependency::instance().setCheck([](ServicesDependency::Callback) {});
    bootAndFetch();
    // A second copy is added so that the single login expected below also proves that a duplicate
    // sends none.
    rt.scene().createObject("FIRhelper2").addComponent<FIRhelper>();
    tick(2);
    // The file is read directly, so events still waiting to be written must reach it first.
    zentro::sdk::FirAnalytics::Instance().flush();
    std::ifstream in(dir.path() / zentro::sdk::FirAnalytics::kEngineAnalyticsFile);
    std::vector<std::string> logins;
    for (std::string line; std::getline(in, line);) {
        const auto j = ordered_json::parse(line);
        if (j["name"] == "Login") logins.push_back(j["parameters"].dump());
    }
    EXPECT_EQ(logins, std::vector<std::string>{R"({"Login":1})"});
    EXPECT_EQ(FIRhelper::Instance()->statusInitFir, 0);
}

TEST_F(Front, CountsTheLaunchAndLogsItsStart) {
    // Starting from 4 tells a count raised by one, which gives 5, from a count merely set to 1.
    PrefsUtil::CountOpenShowAdsOpen = 4;
    LogCapture log;
    bootAndFetch();
    EXPECT_EQ(PrefsUtil::CountOpenShowAdsOpen, 5);
    EXPECT_TRUE(log.contains("mysdk: fir Start 0"));
    EXPECT_TRUE(log.contains("mysdk: fir initInfo4Log 0"));
}

TEST_F(Front, ASecondCopyDestroysItselfWithoutCountingALaunch) {
    bootAndFetch();
    FIRhelper* first = FIRhelper::Instance();
    rt.scene().createObject("FIRhelper2").addComponent<FIRhelper>();
    tick(2);
    EXPECT_EQ(FIRhelper::Instance(), first);
    // One boot counts once; had the copy counted as well, this would be 2.
    EXPECT_EQ(PrefsUtil::CountOpenShowAdsOpen, 1);
}

TEST_F(Front, APushTokenIsKeptOnceAndAnEmptyOneNever) {
    bootAndFetch();
    const std::string token = PrefsUtil::GcmId.get();
    EXPECT_EQ(token.size(), 36U) << "the desktop's token is delivered after start";
    // An empty token must change neither the stored setting nor the field.
    FIRhelper::Instance()->OnTokenReceived("");
    EXPECT_EQ(PrefsUtil::GcmId.get(), token);
    EXPECT_EQ(FIRhelper::Instance()->gcm_id, token);
}

TEST_F(Front, AKeptCopyServesForTwelveHoursAndAFailedFetchLeavesItUnused) {
    writeTable(41);
    bootAndFetch();
    ASSERT_EQ(zentro::sdk::AdsHelper::Instance()->currConfig().fullTotalOfday, 41);
    // With the document gone, a 41 after the next boot can come only from the kept copy, and
    // putting the setting back to 200 stops the old value from passing for it.
    std::filesystem::remove(documentPath());
    PrefsUtil::CfFullTotalOfDay = 200;

    // A later launch, within the expiry: the kept copy answers without reading the address.
    rt.scene().clear();
    clock->advance(11LL * 3600 * 1000);
    boot();
    tick(6);
    EXPECT_TRUE(FIRhelper::Instance()->remoteConfig()->fromCache());
    EXPECT_EQ(PrefsUtil::CfFullTotalOfDay, 41);

    // Past it the address is asked, fails, and the kept copy is not used.
    PrefsUtil::CfFullTotalOfDay = 200;
    // Clearing the scene ends the previous front, so the boot makes a working one rather than a
    // second copy that destroys itself.
    rt.scene().clear();
    // 11 and 2 hours make 13 since the fetch, past the limit of 12. Serving the copy at 11 hours
    // did not renew its age, or it would still be used here.
    clock->advance(2LL * 3600 * 1000);
    LogCapture log;
    boot();
    tick(6);
    EXPECT_TRUE(log.contains("mysdk: fir fetch failed"));
    EXPECT_EQ(PrefsUtil::CfFullTotalOfDay, 200);
}

class UpdateScreen : public RemoteConfigFixture {
protected:
    zentro::sdk::UpdateGameController& prompt() { return *zentro::sdk::GameHelper::Instance()->updateGameController; }
    CapturedLinks links;
    // A reference, not a copy, so links caught later in the test show up here.
    std::vector<std::string>& opened = links.opened;
};

TEST_F(UpdateScreen, AFetchedMandatoryPromptCannotBeClosedAndStaysAfterUpdate) {
    writeValues({{"cf_game_update_android", ordered_json{{"status", 2},
                                                         {"version", "105"},
                                                         {"gameid", "com.zentro.munchdash"},
                                                         {"title", "Update now"},
                                                         {"des", "Version 1.05 is out"}}}});
    bootAndFetch();
    auto& p = prompt();
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    // Status 2 takes away the close button and keeps the prompt up after the click below; status
    // 1, in the next test, does neither.
    EXPECT_FALSE(p.btClose->activeSelf());
    EXPECT_EQ(p.txtTitle->text, "Update now");
    EXPECT_EQ(p.txtDes->text, "Version 1.05 is out");  // under a line's width
    EXPECT_EQ(PrefsUtil::UpdateStatus, 2);
    p.onClickUpdate();
    // The values hold no link, so the address is built from their gameid.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.zentro.munchdash"});
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
}

TEST_F(UpdateScreen, AnOptionalPromptClosesAndOpensItsLink) {
    bootAndFetch();
    auto& p = prompt();
    p.showUpdate(100, 1, "com.x", "https://example.com/update", "Hi", "New levels");
    EXPECT_TRUE(p.btClose->activeSelf());
    EXPECT_NE(p.txtTitle->text, "Hi") << "a text under four characters leaves the label";
    p.onClickUpdate();
    EXPECT_FALSE(p.gameObject().activeInHierarchy());
    // A link that is given is opened as it stands, in place of a store address for com.x.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/update"});
    // The click has already closed the prompt, so this checks that version 99 does not open it
    // again, even with the mandatory status 2.
    p.showUpdate(99, 2, "com.x", "", "Older", "Older");
    EXPECT_FALSE(p.gameObject().activeInHierarchy()) << "an older version shows nothing";
}

}  // namespace
