#pragma once

#include <functional>
#include <string>

namespace zentro::sdk {

// The device services of the app. For now its open-app ad operations (whether an open-app ad is
// due, preloading it and showing it) and opening links.
class GameHelper {
public:
    // Takes a checked link in the desktop's place; tests and tools set one.
    using LinkHandler = std::function<bool(const std::string& url)>;

    static GameHelper& Instance();

    // Opens a web or store link in the desktop's browser without waiting for it. Anything else
    // (a file, a command, a made-up scheme) is refused: the link comes from remote data.
    bool gotoLink(const std::string& url);
    void setLinkOpener(LinkHandler handler) { linkHandler_ = std::move(handler); }
    // The store's review prompt for the app. The desktop has no in-app prompt: the app's store
    // page goes to the link opener instead. A failure is the store's business, never the game's.
    void appReview();

    void configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime);
    void loadAppOpenAdFull();
    void showAppOpenAd();

    // The stored open-app kind, defaulting to the facade's setting.
    static int openAdType();

private:
    LinkHandler linkHandler_;
};

}  // namespace zentro::sdk
