#pragma once

namespace zentro::sdk {

// The device services of the app. For now its open-app ad operations: whether an open-app ad is
// due (launches and level against the remote settings), preloading it and showing it.
class GameHelper {
public:
    static GameHelper& Instance();

    void configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime);
    void loadAppOpenAdFull();
    void showAppOpenAd();

    // The stored open-app kind, defaulting to the facade's setting.
    static int openAdType();
};

}  // namespace zentro::sdk
