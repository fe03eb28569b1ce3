#include "services/GameHelper.h"

#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "engine/platform/Log.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/GameUtil.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zentro::sdk {
namespace {

struct OpenAdInputs {
    int needed = PrefsUtil::CfCountOpenShowAdsOpen;
    int launches = PrefsUtil::CountOpenShowAdsOpen;
    int minLevel = PrefsUtil::CfOpenAdLevelShow;
    int level = GameRes::Level;

    bool eligible() const { return MyAdsHelperBridge::isOpenAdEligible(needed, launches, minLevel, level); }
    std::string text() const { return MyAdsHelperBridge::countersText(needed, launches, minLevel, level); }
};

// Runs xdg-open with the link as its one argument: no shell ever sees the text.
bool openWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // xdg-open hands the link over and exits at once; reaping it keeps no zombie behind.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool GameHelper::isOpenableLink(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "market://"}) {
        const std::string prefix(scheme);
        if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) {
            // Whitespace or control characters have no place in a link and could smuggle arguments.
            for (const char c : url) {
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
            }
            return true;
        }
    }
    return false;
}

bool GameHelper::gotoLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        engine::Log::warning("not opening '{}': only web and store links are opened", url);
        return false;
    }
    engine::Log::sdk("gotoLink {}", url);
    return opener_ ? opener_(url) : openWithDesktop(url);
}

GameHelper& GameHelper::Instance() {
    static GameHelper instance;
    return instance;
}

int GameHelper::openAdType() {
    const AdsHelper* ads = AdsHelper::Instance();
    return PrefsUtil::CfOpenAdType.get(ads != nullptr ? ads->settings().typeShowAnd : 1);
}

void GameHelper::configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime) {
    plugin::Android::GameUtil::configAppOpenAd(typeShow, showat, isShowFirstOpen, deltime);
}

void GameHelper::loadAppOpenAdFull() {
    const OpenAdInputs in;
    engine::Log::sdk("loadAppOpenAdFull {}", in.text());
    if (!in.eligible() || openAdType() == 0) return;
    if (AdsHelper* ads = AdsHelper::Instance()) ads->loadFull4ThisTurn(true, 99, false, nullptr);
}

void GameHelper::showAppOpenAd() {
    const OpenAdInputs in;
    engine::Log::sdk("{}", in.text());
    if (!in.eligible()) return;
    if (openAdType() != 0) {
        if (AdsHelper* ads = AdsHelper::Instance()) ads->showFull(true, 99, "OpenAds", false, nullptr);
    } else {
        plugin::Android::GameUtil::showAppOpenAd();
    }
}

}  // namespace zentro::sdk
