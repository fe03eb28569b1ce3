#pragma once

#include <chrono>

namespace zentro::plugin::Android {

// The desktop stand-in of the app's platform side for open-app ads, review and vibration: it keeps the configuration the
// game hands it, and when the window comes back to the front after long enough away it asks the
// game to show an open-app ad, as the phone's side does when the app is brought back.
class GameUtil {
public:
    struct OpenAdConfig {
        int typeShow = 1;
        int showat = -1;
        int isShowFirstOpen = 0;
        int deltime = 30;  // seconds away that count as opening the app again
    };

    static void configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime);
    static const OpenAdConfig& openAdConfig();
    // The platform's own open-app ad; the desktop has none, so it goes through the game's bridge.
    static void showAppOpenAd();
    // The store's review prompt; the desktop hands the app's store page to an application that
    // opens store links, where there is one.
    static void appReview();
    // Through the installed vibration output (none by default).
    static void vibrate(int amplitude, int lengthMs);
    // The window came back after `secondsAway` in the background.
    static void onForeground(double secondsAway);
};

}  // namespace zentro::plugin::Android
