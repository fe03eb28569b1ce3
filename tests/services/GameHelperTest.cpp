/*
 * Checks when the open-app ad may load and show, which links are let through, how a link reaches a
 * desktop program, and how the house banner's button behaves. The OpenAppAds tests start from a
 * booted game and then change preferences, so the next static call on GameHelper or AdsHelper
 * works with the new values. The link tests need no game: they either capture what would be opened
 * or let a real child process receive it. Much of the ad logic is observed through its log lines.
 */
#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "engine/ui/Button.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "services/GameUtil.h"
#include "support/CapturedLinks.h"
#include "support/FakeDesktopOpener.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

class OpenAppAds : public GameFixture {
protected:
    // The launch is counted before the test body runs, which is why a fresh install logs
    // countopenshow=1. Tests that need another count overwrite it afterwards.
    void SetUp() override { boot(); }
};

TEST_F(OpenAppAds, AFreshInstallNeverPreloadsOrShows) {
    LogCapture log;
    // Far past the level limit of 3 in the log, so the level cannot be what holds the ad back;
    // that leaves the launch setting of -1.
    GameRes::Level = 50;
    zentro::sdk::GameHelper::loadAppOpenAdFull();
    zentro::sdk::GameHelper::showAppOpenAd();
    EXPECT_TRUE(log.contains("mysdk: loadAppOpenAdFull cfcountopenshow=-1, countopenshow=1, cflv=3, lv=50"));
    EXPECT_TRUE(log.contains("mysdk: cfcountopenshow=-1, countopenshow=1, cflv=3, lv=50"));
    EXPECT_FALSE(log.contains("OpenAds"));
}

TEST_F(OpenAppAds, FromTheConfiguredLaunchAndLevelOnTheAdIsShownThroughTheFacade) {
    // Launch count and level both sit exactly on their limits, 3 and 3, so the test fails if
    // either comparison becomes a strict one.
    PrefsUtil::CfCountOpenShowAdsOpen = 3;
    PrefsUtil::CfOpenAdLevelShow = 3;
    PrefsUtil::CountOpenShowAdsOpen = 3;
    GameRes::Level = 3;
    zentro::sdk::GameHelper::loadAppOpenAdFull();
    tick(120);  // the open-app unit loads
    zentro::sdk::GameHelper::showAppOpenAd();
    tick(2);
    EXPECT_TRUE(zentro::sdk::AdsHelper::Instance()->isFullScreenAdShowing());
}

TEST_F(OpenAppAds, TypeZeroHandsOverToThePlatformAndTheBridgeStillAsks) {
    PrefsUtil::CfCountOpenShowAdsOpen = 1;
    PrefsUtil::CountOpenShowAdsOpen = 1;
    PrefsUtil::CfOpenAdLevelShow = 1;
    PrefsUtil::CfOpenAdType = 0;
    LogCapture log;
    zentro::sdk::GameHelper::loadAppOpenAdFull();
    zentro::sdk::GameHelper::showAppOpenAd();
    EXPECT_TRUE(log.contains("mysdk: call here=platform open-app ad"));
}

TEST(GameUtil, ComingBackSoonerThanTheConfiguredTimeIsNoNewOpening) {
    engine::Runtime rt;
    rt.scene().createObject("bridge").addComponent<zentro::sdk::MyAdsHelperBridge>();
    // The last argument is the time the test leans on: coming back with 12 stays under 30 and logs
    // nothing, while 31 passes it and logs the resume.
    zentro::plugin::Android::GameUtil::configAppOpenAd(1, -1, 0, 30);
    LogCapture log;
    zentro::plugin::Android::GameUtil::onForeground(12.0);
    EXPECT_FALSE(log.contains("call here=resume"));
    zentro::plugin::Android::GameUtil::onForeground(31.0);
    EXPECT_TRUE(log.contains("call here=resume"));
}

}  // namespace

namespace {

TEST(GameHelperLinks, OnlyWebAndStoreLinksAreOpened) {
    using helper = zentro::sdk::GameHelper;
    CapturedLinks links;
    const std::vector<std::string>& opened = links.opened;
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/game", true},
        {"http://example.com", true},
        {"market://details?id=com.zentro.other", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"", false},
        {"--new-window", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(helper::gotoLink(url), ok) << url;
    // Equals the number of accepted rows, so a refused link was not opened in spite of the false
    // it returned.
    EXPECT_EQ(opened.size(), 3U);
}

// Polls for what another process does; the deadline only keeps a broken build from hanging.
template <class Done>
bool eventually(Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(GameHelperLinks, TheDesktopGetsTheLinkWhileTheGameGoesOnAndLeavesNoZombie) {
    // Stands in for a browser that takes its time: it runs until the test lets it go (or gives
    // up after ten seconds, so a caller that waits for it is not stuck for good).
    const FakeDesktopOpener desktop(R"(here=$(dirname "$0")
printf '%s' "$1" > "$here/link"
echo $$ > "$here/pid.part" && mv "$here/pid.part" "$here/pid"
i=0
while [ ! -e "$here/go" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done)");
    // The ampersand, quotes and $(id) would be altered or run by a shell, so finding them
    // unchanged in the link file proves that none was involved.
    const std::string link = "https://example.com/promo?a=1&b='$(id)'";
    ASSERT_TRUE(zentro::sdk::GameHelper::gotoLink(link));

    const auto pidFile = desktop.folder() / "pid";
    // The script writes its number under another name and then renames it, so once this file
    // exists it is complete. The link is written earlier still and can be read from here on too.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pidFile); }));
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    // Must be positive before it goes to kill, where 0 would mean the test's own process group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only reports whether the process exists. The opener is still
    // waiting for the go file, so finding it alive shows that gotoLink did not wait.
    EXPECT_EQ(kill(pid, 0), 0) << "gotoLink came back only after the opener had finished";
    std::ifstream linkFile(desktop.folder() / "link");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(linkFile), {}), link) << "the link is one argument, no shell";

    // The script's loop ends as soon as this file exists.
    std::ofstream(desktop.folder() / "go") << "";
    // A finished child nobody reaped would still answer kill(pid, 0) as a zombie.
    EXPECT_TRUE(eventually([&] { return kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST_F(OpenAppAds, TheHouseBannerButtonWaitsForItsPictureAndOpensItsLink) {
    // The picture's address and the link to open, parted by a semicolon. The game has already
    // booted, so reinit() follows before the banner is shown.
    PrefsUtil::MyBanner = "https://cdn.example/b.png;https://example.com/promo";
    engine::GameObject& obj = rt.scene().createObject("House");
    auto& button = obj.addComponent<engine::Button>();
    zentro::sdk::AdsHelper& ads = *zentro::sdk::AdsHelper::Instance();
    ads.reinit();
    CapturedLinks links;
    const std::vector<std::string>& opened = links.opened;
    ads.showMyBanner(&button);
    EXPECT_FALSE(button.interactable());  // no picture yet
    // Enabled by hand in place of the picture's arrival, so that the click gets through and the
    // link can be checked.
    button.setInteractable(true);
    button.click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/promo"});
}

}  // namespace
