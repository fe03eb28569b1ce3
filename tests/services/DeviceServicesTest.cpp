/*
 * Boots the game against a fake phone and checks which device questions are asked, which answers
 * are stored and how the language follows from them; later tests cover vibration, store links and
 * the desktop's own locale and identifier parsing. The fixture installs the fake before a test
 * calls boot(), because the launch puts its questions to the current DeviceSide. Preferences set
 * ahead of boot() play the part of what an earlier launch stored. Answers arrive from another
 * thread, so a test ticks the game until the helper shows the awaited value and only then checks
 * counts and preferences.
 */
#include "ads/AdsHelper.h"
#include "engine/platform/Haptics.h"
#include "save/PrefsUtil.h"
#include "services/DesktopDevice.h"
#include "services/DeviceSide.h"
#include "services/GameHelper.h"
#include "services/GameUtil.h"
#include "support/AdsRegions.h"
#include "support/CapturedLinks.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zentro::plugin::Android::DesktopDevice;
using zentro::plugin::Android::DeviceSide;
using zentro::sdk::GameHelper;

// Answers like a phone, counting the questions.
class FakeDevice final : public DeviceSide {
public:
    std::string country = "VN";
    std::string language = "en";
    std::string ads = "6f1c2a3b-0000-4000-8000-00000000abcd";
    // Atomic because the questions are counted on the platform's thread while the test reads the
    // counts on its own.
    std::atomic<int> countryAsked{0};
    std::atomic<int> adsAsked{0};
    // While set, the country's answer waits (at most ten seconds), as a slow phone's would.
    std::atomic<bool> holdCountry{false};
    std::string countryCode() override {
        // Counted before the wait, so a question still unanswered already shows in countryAsked.
        // The flag is read again on each turn, so clearing it releases the answer after about a
        // millisecond.
        ++countryAsked;
        for (int i = 0; holdCountry && i < 10000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return country;
    }
    std::string languageCode() override { return language; }
    std::string adsIdentify() override {
        ++adsAsked;
        return ads;
    }
    std::string deviceIdentifier() override { return "dev-1"; }
};

class DeviceServices : public GameFixture {
protected:
    // The fixture keeps its own share of the fake, so a test can still change its answers and read
    // its counts after DeviceSide has been given it.
    DeviceServices() : device(std::make_shared<FakeDevice>()) { DeviceSide::setCurrent(device); }
    // The current device outlives a single test, so the fake is taken out here; otherwise a later
    // test would be answered by it.
    ~DeviceServices() override { DeviceSide::setCurrent(nullptr); }

    GameHelper& helper() { return *GameHelper::Instance(); }
    // The answers come on the platform's thread; ticks run until they have been handed over.
    template <class Done>
    bool tickUntil(Done&& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is asked before the first tick, so one that already holds runs no frame.
        // Running out of time gives false, which the callers' ASSERT_TRUE turns into a failure
        // instead of a hang.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<FakeDevice> device;
};

TEST_F(DeviceServices, AFirstLaunchAsksTheCountryStoresItLowerCaseAndSwitchesTheRegion) {
    LogCapture log;
    // Held before boot(), so the check of the default cannot race with the answer: the country
    // stays unknown until the test lets it go.
    device->holdCountry = true;
    boot();
    zentro::sdk::ObjectAdsCf vn("vn");
    // 5 differs from the default of 200, so the value alone tells which region's configuration is
    // in force.
    vn.fullTotalOfday = 5;
    addAdsRegion(*zentro::sdk::AdsHelper::Instance(), vn);
    EXPECT_EQ(zentro::sdk::AdsHelper::Instance()->currConfig().fullTotalOfday, 200) << "the default until the answer";
    device->holdCountry = false;
    // The fake says "VN"; the helper must show "vn", which is also the key under which the region
    // was added.
    ASSERT_TRUE(tickUntil([&] { return helper().countryCode == "vn"; }));
    EXPECT_EQ(device->countryAsked, 1);
    EXPECT_EQ(PrefsUtil::MemCountryCode.get(), "vn");
    EXPECT_EQ(helper().languageCode, "vi") << "the device said en, so the country decides";
    EXPECT_EQ(PrefsUtil::MemLanguageCode.get(), "vi");
    EXPECT_EQ(zentro::sdk::AdsHelper::Instance()->currConfig().fullTotalOfday, 5);
    EXPECT_TRUE(log.contains("mysdk: countryCode=vn"));
    EXPECT_TRUE(log.contains("mysdk: HandleGetCountryCode after languageCode=vi"));
    EXPECT_TRUE(log.contains("mysdk: mutil lang reInitRes 0"));
    EXPECT_EQ(helper().deviceid, "dev-1");
}

TEST_F(DeviceServices, AStoredCountryIsNotAskedAgainAndALanguageOfTheDeviceIsKept) {
    PrefsUtil::MemCountryCode = "fr";
    // Upper case on purpose: the helper and the preference must both hold "pt". The stored country
    // is fr, so the result also shows that a device language other than en wins over the
    // country's.
    device->language = "PT";
    boot();
    // Waiting for the identifier gives the platform's thread time to work. Right after boot() a
    // count of zero could simply mean that nothing had been asked yet.
    ASSERT_TRUE(tickUntil([&] { return !helper().AdsIdentify.empty(); }));
    EXPECT_EQ(device->countryAsked, 0);
    EXPECT_EQ(helper().languageCode, "pt");
    EXPECT_EQ(PrefsUtil::MemLanguageCode.get(), "pt");
}

TEST_F(DeviceServices, StoredCodesThatAreNoCodesAreForgottenAndAskedForAgain) {
    // Both stored values begin with a valid code, vn and vi, so a check of the first two letters
    // alone would let them through. The quotes and semicolons after them are what must get them
    // refused.
    PrefsUtil::MemCountryCode = R"(vn","x":"1)";
    PrefsUtil::MemLanguageCode = "vi;s;";
    device->language = "DE";
    LogCapture log;
    boot();
    EXPECT_TRUE(log.contains("mem_countryCode is not a country code"));
    EXPECT_TRUE(log.contains("mem_languageCode is not a language code"));
    ASSERT_TRUE(tickUntil([&] { return helper().countryCode == "vn"; }));
    EXPECT_EQ(device->countryAsked, 1);
    EXPECT_EQ(PrefsUtil::MemCountryCode.get(), "vn");
    EXPECT_EQ(helper().languageCode, "de");
    EXPECT_EQ(PrefsUtil::MemLanguageCode.get(), "de");
}

TEST_F(DeviceServices, AnAnswerThatIsNoCountryCodeIsNotKept) {
    // The device's language is no code either, so the language stays unknown.
    device->country = R"(V"N)";
    device->language = "e";
    boot();
    // The refused country never appears in the helper, so there is no value to wait for. The
    // question's count and the identifier's arrival serve instead, and the extra ticks leave room
    // for a late hand-over.
    ASSERT_TRUE(tickUntil([&] { return device->countryAsked == 1 && !helper().AdsIdentify.empty(); }));
    tick(3);
    EXPECT_EQ(helper().countryCode, "");
    // Reading by key with a fallback tells a preference that was never written from one written as
    // empty: only the first gives "absent".
    EXPECT_EQ(store().getString(PrefsUtil::MemCountryCode.key(), "absent"), "absent");
    EXPECT_EQ(helper().languageCode, "default");
}

TEST_F(DeviceServices, AnAllZeroIdentifierReadsAsNoneAndIsAskedForAgain) {
    // With the country already stored, the launch has the identifier left to ask for, which is
    // what this test counts.
    PrefsUtil::MemCountryCode = "vn";
    PrefsUtil::KeyAdsIdentify = "00000000-0000-0000-0000-000000000000";
    boot();
    ASSERT_TRUE(tickUntil([&] { return helper().AdsIdentify == device->ads; }));
    EXPECT_EQ(device->adsAsked, 1);
    EXPECT_EQ(PrefsUtil::KeyAdsIdentify.get(), device->ads);
}

TEST_F(DeviceServices, AKnownIdentifierIsNotAskedFor) {
    PrefsUtil::MemCountryCode = "vn";
    PrefsUtil::KeyAdsIdentify = device->ads;
    boot();
    // No answer is expected, so there is nothing to wait for; a few frames give an unwanted
    // question the chance to be made.
    tick(3);
    EXPECT_EQ(device->adsAsked, 0);
}

TEST_F(DeviceServices, ASecondCopyDestroysItselfAndKeepsTheFirst) {
    PrefsUtil::MemCountryCode = "vn";
    boot();
    GameHelper* first = GameHelper::Instance();
    // The copy sits in the same scene under another object name, and the tick lets it remove
    // itself. After that only its address is compared, since the component may no longer exist.
    auto& second = rt.scene().createObject("GameHelper2").addComponent<GameHelper>();
    tick();
    EXPECT_EQ(GameHelper::Instance(), first);
    EXPECT_NE(&second, first);
}

class RecordingHaptics final : public engine::Haptics {
public:
    // Writes into the test's vector instead of one of its own, because setCurrent takes ownership
    // of this object and the test could not reach it afterwards. The vector must outlive the
    // recorder.
    explicit RecordingHaptics(std::vector<std::pair<int, int>>& out) : out_(out) {}
    void vibrate(int amplitude, int lengthMs) override { out_.emplace_back(amplitude, lengthMs); }

private:
    std::vector<std::pair<int, int>>& out_;
};

TEST_F(DeviceServices, VibrationFollowsItsTableAndTheStoredSwitch) {
    std::vector<std::pair<int, int>> pulses;
    engine::Haptics::setCurrent(std::make_unique<RecordingHaptics>(pulses));
    // Nine calls give the nine pulses of expected in the same order: type 0 is {100, 200}, type 1
    // is {-1, 70}, type 6 is {100, 70}. The types at both ends, -1 and 7, get {100, 40}.
    for (int type = -1; type <= 7; ++type) GameHelper::Vibrate(type);
    // Type 0 gave a pulse in the loop, so its silence now is due to the switch. A tenth pulse
    // would make the lists differ.
    PrefsUtil::ConfigVibrate = 0;
    GameHelper::Vibrate(0);
    // Drops the recorder while pulses, which it refers to, is still alive.
    engine::Haptics::setCurrent(nullptr);
    const std::vector<std::pair<int, int>> expected = {{100, 40}, {100, 200}, {-1, 70},  {-1, 60}, {-1, 50},
                                                       {100, 50}, {100, 60},  {100, 70}, {100, 40}};
    EXPECT_EQ(pulses, expected);
}

TEST_F(DeviceServices, StorePagesAndTheReviewGoToTheStoreAddress) {
    std::vector<std::string> opened;
    {
        const CapturedLinks links;
        GameHelper::gotoStore("com.zentro.other");
        GameHelper::rate();
        GameHelper::appReview();
        // Copied inside the block, because links and its list end with it.
        opened = links.opened;
    }
    // gotoStore uses the id it is given; rate and appReview take none and both lead to the game's
    // own page.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"market://details?id=com.zentro.other", "market://details?id=com.zentro.munchdash",
                                        "market://details?id=com.zentro.munchdash"}));
}

TEST(DesktopDevice, ReadsTheLocaleAndKeepsOneIdentifier) {
    // Each row holds a locale name, then the language and country expected from it. An encoding
    // after the dot or a modifier after the @ is cut off: vi_VN.UTF-8 gives vi and VN. A bad
    // country leaves the language standing, as en_USA gives en and no country, while a bad
    // language empties both, as in e_US.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"vi_VN.UTF-8", "vi", "VN"},
        {"en_GB", "en", "GB"},
        {"de", "de", ""},
        {"C.UTF-8", "", ""},
        {"POSIX", "", ""},
        {"", "", ""},
        {"fr_FR@euro", "fr", "FR"},
        {"x1_Y", "", ""},
        // Only codes come through: a country of two letters, a language of two or three; what is
        // not a language reads as no locale at all.
        {"kok_IN", "kok", "IN"},
        {"en_USA", "en", ""},
        {"es_419", "es", ""},
        {"en_U", "en", ""},
        {"e_US", "", ""},
        {"engl_US", "", ""},
        {"_VN", "", ""},
        {"v\"_VN", "", ""},
    };
    for (auto [name, language, country] : cases) {
        const auto l = DesktopDevice::parseLocale(name);
        EXPECT_EQ(l.language, language) << name;
        EXPECT_EQ(l.country, country) << name;
    }
    TempDir dir;
    const std::string id = DesktopDevice::keptUuid(dir.path());
    EXPECT_TRUE(DesktopDevice::isUuid(id));
    // Index 14 opens the third group (8 digits, a dash, 4 digits, a dash), where a UUID carries
    // its version; 4 marks a random one.
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(DesktopDevice::keptUuid(dir.path()), id);
    // The temporary stream closes at the end of the statement, so the bad text is in the file
    // before keptUuid reads it. It must then make a new identifier instead of handing the text
    // back.
    std::ofstream(dir.path() / DesktopDevice::kAdsIdentifierFile) << "not a uuid";
    EXPECT_NE(DesktopDevice::keptUuid(dir.path()), id);
    EXPECT_EQ(DesktopDevice::hashedDeviceId("com.a", "m1"), DesktopDevice::hashedDeviceId("com.a", "m1"));
    EXPECT_NE(DesktopDevice::hashedDeviceId("com.a", "m1"), DesktopDevice::hashedDeviceId("com.b", "m1"));
    // The machine id must not be readable inside the identifier derived from it.
    EXPECT_EQ(DesktopDevice::hashedDeviceId("com.a", "m1").find("m1"), std::string::npos);
    // Where systemd gives an app-specific machine id, the identifier keeps the same form.
    if (const auto a = DesktopDevice::appSpecificDeviceId("com.a")) {
        EXPECT_EQ(DesktopDevice::appSpecificDeviceId("com.a"), a);
        EXPECT_NE(DesktopDevice::appSpecificDeviceId("com.b"), a);
        EXPECT_EQ(a->size(), 16U);
        EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos) << *a;
    }
}

TEST(DesktopDevice, AUuidIsThirtySixCharactersOfHexadecimalAndFourDashes) {
    // Besides the length, the places of the dashes count: the fifth row has 36 characters and four
    // dashes, but its first dash comes one place late.
    const struct {
        const char* text;
        bool uuid;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},
        {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopDevice::isUuid(c.text), c.uuid) << c.text;
    const std::string made = DesktopDevice::newUuid();
    EXPECT_TRUE(DesktopDevice::isUuid(made)) << made;
    // isUuid accepts both cases, but newUuid writes lower case only.
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef-"), std::string::npos) << made;
    EXPECT_NE(DesktopDevice::newUuid(), made);
}

}  // namespace
