#include "services/AppConfig.h"

#include <gtest/gtest.h>

namespace {

using zentro::sdk::AppConfig;

TEST(AppConfig, FilesOverlayOnlyWhatTheyName) {
    AppConfig config;
    std::string error;
    ASSERT_TRUE(AppConfig::overlayText(R"({"gameID": 42, "adNetworks": {"adsmob": {"rewarded": {"showSeconds": 2, "fillRate": 0.5}}}})",
                                       "a.json", config, error))
        << error;
    ASSERT_TRUE(AppConfig::overlayText(R"({"eventLogBaseUrl": "https://log.example"})", "b.json", config, error)) << error;
    EXPECT_EQ(config.gameID, 42);
    EXPECT_EQ(config.eventLogBaseUrl, "https://log.example");
    EXPECT_EQ(config.packageId, AppConfig{}.packageId);
    const auto& net = config.adNetworks.at("adsmob");
    EXPECT_EQ(net.rewarded.showSeconds, 2.0);
    EXPECT_EQ(net.rewarded.fillRate, 0.5);
    EXPECT_EQ(net.rewarded.loadLatency, 0.5);
    EXPECT_EQ(net.interstitial.showSeconds, 5.0);
}

TEST(AppConfig, AFaultNamesTheFileAndFieldAndChangesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "c.json: not a JSON object"},
        {R"({"gameId": 3})", "c.json: field 'gameId': is not a setting"},
        {R"({"gameID": -1})", "field 'gameID': must be a whole number"},
        {R"({"packageId": 5})", "field 'packageId': must be text"},
        {R"({"adNetworks": {"iron": {"video": {}}}})", "field 'adNetworks.iron.video': is not an ad format"},
        {R"({"adNetworks": {"iron": {"rewarded": {"fillRate": 1.5}}}})", "field 'adNetworks.iron.rewarded.fillRate': 1.5 is out of range"},
        {R"({"adNetworks": {"iron": {"banner": {"speed": 1}}}})", "field 'adNetworks.iron.banner.speed': is not a setting"},
    };
    for (auto [text, message] : cases) {
        AppConfig config;
        config.gameID = 9;
        std::string error;
        EXPECT_FALSE(AppConfig::overlayText(text, "c.json", config, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(config.gameID, 9);
    }
}

}  // namespace
