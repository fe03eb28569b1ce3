/*
 * Feeds JSON text and files to AppConfig and checks which settings change, which are refused and
 * how the refusal is worded. An overlay is laid over an existing config: named fields are
 * replaced, the others keep their value, and several overlays can follow one another on the same
 * object. A failed call returns false, fills the error text and leaves the config as it was, so
 * the refusal tests plant known values first and look for them afterwards. The file tests add the
 * checks made before any JSON is parsed.
 */
#include "services/AppConfig.h"

#include "engine/platform/RegularFile.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using zentro::sdk::AppConfig;
using namespace std::string_literals;

// Three overlays go onto one config, so the checks below also show that a later one does not reset
// what an earlier one set.
TEST(AppConfig, FilesOverlayOnlyWhatTheyName) {
    AppConfig config;
    std::string error;
    // Asserted rather than expected, because the checks further down make no sense after a failed
    // overlay.
    ASSERT_TRUE(
        AppConfig::overlayText(R"({"gameID": 42, "adNetworks": {"adsmob": {"rewarded": {"showSeconds": 2, "fillRate": 0.5}}}})",
                               "a.json", config, error))
        << error;
    ASSERT_TRUE(AppConfig::overlayText(
        R"({"eventLogBaseUrl": "https://log.example", "admobTestDevice": "00112233445566778899AABBCCDDEEFF"})", "b.json", config,
        error))
        << error;
    ASSERT_TRUE(AppConfig::overlayText(R"({"netTimeoutSeconds": 5, "quitGraceSeconds": 0, "attributionLog": false})", "c.json",
                                       config, error))
        << error;
    EXPECT_EQ(config.netTimeoutSeconds, 5.0);
    // The neighbouring timeout was named and this one was not, so it keeps its default.
    EXPECT_EQ(config.netConnectTimeoutSeconds, 10.0);
    EXPECT_EQ(config.quitGraceSeconds, 0.0);
    EXPECT_FALSE(config.attributionLog);
    EXPECT_TRUE(config.analyticsLog);
    EXPECT_EQ(config.admobTestDevice, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(config.gameID, 42);
    EXPECT_EQ(config.eventLogBaseUrl, "https://log.example");
    // Compared with a fresh config, so the default can change without touching this test.
    EXPECT_EQ(config.packageId, AppConfig{}.packageId);
    const auto& net = config.adNetworks.at("adsmob");
    EXPECT_EQ(net.rewarded.showSeconds, 2.0);
    EXPECT_EQ(net.rewarded.fillRate, 0.5);
    // Merging goes down to single fields: the overlay named two of the rewarded settings, and the
    // latency beside them stays at its default.
    EXPECT_EQ(net.rewarded.loadLatency, 0.5);
    // An ad format the overlay left out keeps its defaults although its network was named.
    EXPECT_EQ(net.interstitial.showSeconds, 5.0);
}

TEST(AppConfig, AFaultNamesTheFileAndFieldAndChangesNothing) {
    // The text is a std::string so that the rows with a NUL keep what follows it; a plain C string
    // would end there. The message is a fragment to be found in the error, so some rows leave out
    // the file name. 4294967313 is 2^32 + 17, which would pass as 17 if it were cut to 32 bits
    // before the range check. Columns count from 1: the unclosed object is 12 characters long, so
    // its end is reported at column 13.
    const std::pair<std::string, const char*> cases[] = {
        {"[]", "c.json: not a JSON object"},
        {R"({"gameId": 3})", "c.json: field 'gameId': is not a setting"},
        {R"({"gameID": -1})", "field 'gameID': must be a whole number"},
        {R"({"packageId": 5})", "field 'packageId': must be text"},
        {R"({"adNetworks": {"iron": {"video": {}}}})", "field 'adNetworks.iron.video': is not an ad format"},
        {R"({"adNetworks": {"iron": {"rewarded": {"fillRate": 1.5}}}})",
         "field 'adNetworks.iron.rewarded.fillRate': 1.5 is out of range"},
        {R"({"adNetworks": {"iron": {"banner": {"speed": 1}}}})", "field 'adNetworks.iron.banner.speed': is not a setting"},
        {R"({"admobTestDevice": "00112233445566778899aabbccddeeff"})", "field 'admobTestDevice': must be 32 upper-case"},
        {R"({"admobTestDevice": "00112233"})", "field 'admobTestDevice': must be 32 upper-case"},
        {R"({"adNetworks": {"iron": {"banner": {"loadLatency": -0.5}}}})",
         "field 'adNetworks.iron.banner.loadLatency': -0.5 is out of range"},
        {R"({"adNetworks": {"iron": {"rewarded": {"showSeconds": 601}}}})",
         "field 'adNetworks.iron.rewarded.showSeconds': 601 is out of range"},
        {R"({"gameID": 4294967313})", "field 'gameID': must be a whole number from 0 to 2147483647"},
        {R"({"remoteConfigMaxAgeHours": 8785})", "field 'remoteConfigMaxAgeHours': must be a whole number from 0 to 8784"},
        {R"({"remoteConfigMaxAgeHours": 1.5})", "field 'remoteConfigMaxAgeHours': must be a whole number"},
        {R"({"deviceCountry": 84})", "field 'deviceCountry': must be text"},
        // The codes end up in the store and in the event log's records: nothing but letters.
        {R"({"deviceCountry": "VNM"})", "c.json: field 'deviceCountry': must be a country code of two letters"},
        {R"({"deviceCountry": "V"})", "field 'deviceCountry': must be a country code of two letters"},
        {R"({"deviceCountry": "v\""})", "field 'deviceCountry': must be a country code of two letters"},
        {R"({"deviceCountry": "1A"})", "field 'deviceCountry': must be a country code of two letters"},
        {"{\"deviceCountry\": \"\u00e9e\"}", "field 'deviceCountry': must be a country code of two letters"},
        {R"({"deviceLanguage": "v"})", "c.json: field 'deviceLanguage': must be a language code of two or three letters"},
        {R"({"deviceLanguage": "vien"})", "field 'deviceLanguage': must be a language code of two or three letters"},
        {R"({"deviceLanguage": "v;s;"})", "field 'deviceLanguage': must be a language code of two or three letters"},
        {R"({"deviceLanguage": "vi-VN"})", "field 'deviceLanguage': must be a language code of two or three letters"},
        {R"({"gameID": 1e999})", "c.json: number overflow parsing '1e999'"},
        {R"({"netTimeoutSeconds": 0})", "field 'netTimeoutSeconds': must be a number of seconds from 0.1 to 600"},
        {R"({"netConnectTimeoutSeconds": "10"})", "field 'netConnectTimeoutSeconds': must be a number of seconds"},
        {R"({"quitGraceSeconds": 61})", "field 'quitGraceSeconds': must be a number of seconds from 0 to 60"},
        {R"({"analyticsLog": 1})", "field 'analyticsLog': must be true or false"},
        // A syntax error says where it is: line and column, a character of several bytes counting once.
        {"{\n  \"gameID\": 3,\n  x\n}", "c.json: line 3, column 3: syntax error while parsing object key"},
        {R"({"gameID": 3)", "c.json: line 1, column 13: syntax error while parsing object - unexpected end of input"},
        {"{\n\"packageId\": \"\u00e9\" x}", "c.json: line 2, column 18: syntax error"},
        // A NUL is no end of the document: what follows it is never read, so the whole is refused.
        {"{\"gameID\":1}\0{\"gameID\":\"x\",\"bogus\":["s, "c.json: line 1, column 13: a NUL byte, which JSON text never holds"},
        {"{\n  \"gameID\": 3\n}\n\0"s, "c.json: line 4, column 1: a NUL byte"},
        {"{\"packageId\": \"\u00e9\0\"}"s, "c.json: line 1, column 17: a NUL byte"},
        // A value holding a line break would carry it into every record it is written to.
        {R"({"deviceCountry": "V\nN"})", "c.json: field 'deviceCountry': must be text without control characters"},
        {R"({"packageId": "com.zentro\t"})", "c.json: field 'packageId': must be text without control characters"},
        {R"({"adjustAppToken": "tok\u007fen"})", "c.json: field 'adjustAppToken': must be text without control characters"},
        {R"({"remoteConfigUrl": "/srv/rc\r.json"})", "c.json: field 'remoteConfigUrl': must be text without control characters"},
        // Keys are quoted with their control characters escaped, so the message stays one line.
        {R"({"game\nID": 3})", "c.json: field 'game\\nID': is not a setting"},
        {R"({"adNetworks": {"ir\u001bon": {"video": {}}}})", "c.json: field 'adNetworks.ir\\x1bon.video': is not an ad format"},
        {R"({"adNetworks": {"iron": {"banner": {"sp\teed": 1}}}})",
         "c.json: field 'adNetworks.iron.banner.sp\\teed': is not a setting"},
    };
    for (auto [text, message] : cases) {
        AppConfig config;
        // A value that is not the default. Several rows hold a valid gameID ahead of their fault,
        // such as 3 before the stray x, and it must not get through.
        config.gameID = 9;
        std::string error;
        EXPECT_FALSE(AppConfig::overlayText(text, "c.json", config, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // Keys from the input are quoted in the message, so this catches a control character that
        // was not escaped. The cast matters where char is signed: the bytes of é would be negative
        // and count as below 0x20.
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << error;
        EXPECT_EQ(config.gameID, 9);
    }
}

// The event log's server must be one a request can reach; the remote configuration may be a file
// too. Anything else would fail at every request, or send one where none should go.
TEST(AppConfig, AnAddressSettingHoldsAnAddressThatCanBeUsed) {
    struct Case {
        const char* field;
        const char* address;
        bool usable;
    };
    // The event log needs a lower-case http or https scheme, a host and, if a port is given, one
    // from 1 to 65535, hence the rows with 0 and 65536. The remote configuration may also be
    // empty, a path or a file address without a host. A colon alone does not make a scheme, as
    // "./a:b.json" shows. In the row ending in \\n the JSON text holds an escape, so it parses
    // well and it is the decoded line break that is refused.
    const Case cases[] = {
        {"eventLogBaseUrl", "http://127.0.0.1:8731", true},
        {"eventLogBaseUrl", "https://log.example", true},
        {"eventLogBaseUrl", "https://log.example:443/games/munch", true},
        {"eventLogBaseUrl", "http://[::1]:8731", true},
        {"eventLogBaseUrl", "http://localhost", true},
        {"eventLogBaseUrl", "", false},
        {"eventLogBaseUrl", "javascript:alert(1)", false},
        {"eventLogBaseUrl", "ftp://log.example", false},
        {"eventLogBaseUrl", "file:///tmp/log", false},
        {"eventLogBaseUrl", "/srv/log", false},
        {"eventLogBaseUrl", "log.example", false},
        {"eventLogBaseUrl", "HTTP://log.example", false},
        {"eventLogBaseUrl", "http://", false},
        {"eventLogBaseUrl", "https:///api", false},
        {"eventLogBaseUrl", "http://:8731", false},
        {"eventLogBaseUrl", "http://log.example:", false},
        {"eventLogBaseUrl", "http://log.example:0", false},
        {"eventLogBaseUrl", "http://log.example:65536", false},
        {"eventLogBaseUrl", "http://log.example:80x", false},
        {"eventLogBaseUrl", "http://[::1", false},
        {"eventLogBaseUrl", "http://[]:80", false},
        {"eventLogBaseUrl", "http://[::1]x", false},
        {"eventLogBaseUrl", "http://user@log.example", false},
        {"eventLogBaseUrl", "http://log example", false},
        {"eventLogBaseUrl", "http://log.example/a b", false},
        {"eventLogBaseUrl", "http://log.example/\\n", false},
        {"remoteConfigUrl", "", true},
        {"remoteConfigUrl", "/srv/rc.json", true},
        {"remoteConfigUrl", "assets/remote-config.example.json", true},
        {"remoteConfigUrl", "./a:b.json", true},
        {"remoteConfigUrl", "file:///srv/rc.json", true},
        {"remoteConfigUrl", "http://127.0.0.1:8800/remote-config.example.json", true},
        {"remoteConfigUrl", "https://config.example/rc.json?v=2", true},
        {"remoteConfigUrl", "ftp://x", false},
        {"remoteConfigUrl", "javascript:alert(1)", false},
        {"remoteConfigUrl", "data:application/json,{}", false},
        {"remoteConfigUrl", "file://", false},
        {"remoteConfigUrl", "file://config.example/rc.json", false},
        {"remoteConfigUrl", "http://", false},
        {"remoteConfigUrl", "https://:443/rc.json", false},
    };
    for (const Case& c : cases) {
        AppConfig config;
        // Both settings get a marker, so a refused row also shows that the setting it did not name
        // stayed put.
        config.eventLogBaseUrl = "http://before";
        config.remoteConfigUrl = "before.json";
        std::string error;
        // Doubled braces print as single ones, giving an object with one field. The address goes
        // in unescaped, so a table row has to be valid inside a JSON string.
        const std::string text = fmt::format(R"({{"{}": "{}"}})", c.field, c.address);
        EXPECT_EQ(AppConfig::overlayText(text, "c.json", config, error), c.usable) << text << ": " << error;
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const std::string& now = std::string_view(c.field) == "eventLogBaseUrl" ? config.eventLogBaseUrl : config.remoteConfigUrl;
        if (c.usable) {
            // An accepted address is kept exactly as written, with nothing added or normalised.
            EXPECT_EQ(now, c.address);
        } else {
            // The message has to start with the file and field, and each refused row must fail on
            // the value itself, not on the JSON syntax.
            EXPECT_EQ(error.rfind(fmt::format("c.json: field '{}': must be ", c.field), 0), 0U) << error;
            EXPECT_EQ(config.eventLogBaseUrl, "http://before");
            EXPECT_EQ(config.remoteConfigUrl, "before.json");
        }
    }
}

TEST(AppConfig, ReadsOnlySmallRegularFiles) {
    TempDir dir;
    // The x's alone reach the limit and the JSON around them adds 17 bytes, so well-formed text is
    // refused for its size. The unnamed stream closes at the end of the statement, which puts the
    // content on disk before it is read.
    std::ofstream(dir.path() / "big.json") << "{\"packageId\": \"" << std::string(engine::kRegularFileLimit, 'x') << "\"}";
    // Readable by its owner, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);
    // A FIFO would wait for a writer forever and /dev/zero never ends: neither is read at all.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir.path() / "pipe.json", (dir.path() / "pipe.json").string() + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {dir.path(), dir.path().string() + ": is not a regular file"},
        {dir.path() / "big.json", (dir.path() / "big.json").string() + ": is larger than 1048576 bytes"},
        {dir.path() / "none.json", (dir.path() / "none.json").string() + ": cannot be opened: No such file or directory"},
    };
    for (const auto& [file, message] : cases) {
        AppConfig config;
        std::string error;
        EXPECT_FALSE(AppConfig::overlayFile(file, config, error)) << file;
        // The whole message is compared here, unlike the fragments used for text faults, so the
        // path must appear exactly as it was passed in.
        EXPECT_EQ(error, message);
    }
    // The counterpart to the refusals: an ordinary small file in the same folder is read and
    // applied.
    std::ofstream(dir.path() / "good.json") << R"({"gameID": 5})";
    AppConfig config;
    std::string error;
    EXPECT_TRUE(AppConfig::overlayFile(dir.path() / "good.json", config, error)) << error;
    EXPECT_EQ(config.gameID, 5);
}

}  // namespace

namespace {

// One config is carried through three overlays, so each step starts from the values the step
// before left behind.
TEST(AppConfig, TheRemoteConfigurationAndDeviceSettingsOverlay) {
    zentro::sdk::AppConfig config;
    std::string error;
    ASSERT_TRUE(zentro::sdk::AppConfig::overlayText(
        R"({"remoteConfigUrl": "/srv/rc.json", "remoteConfigMaxAgeHours": 0, "deviceCountry": "VN", "deviceLanguage": "vi"})",
        "d.json", config, error))
        << error;
    EXPECT_EQ(config.remoteConfigUrl, "/srv/rc.json");
    // Zero is the lowest age allowed and is stored as given, not taken as a missing value.
    EXPECT_EQ(config.remoteConfigMaxAgeHours, 0);
    EXPECT_EQ(config.deviceCountry, "VN");
    EXPECT_EQ(config.deviceLanguage, "vi");
    EXPECT_TRUE(config.dataFolder.empty()) << "never read from a file";
    // Empty leaves them to the locale; a three-letter language and a lower-case country are codes too.
    ASSERT_TRUE(
        zentro::sdk::AppConfig::overlayText(R"({"deviceCountry": "in", "deviceLanguage": "kok"})", "e.json", config, error))
        << error;
    // The case is kept as written; the code is not turned into capitals.
    EXPECT_EQ(config.deviceCountry, "in");
    EXPECT_EQ(config.deviceLanguage, "kok");
    // By now the fields hold "in" and "kok", so this shows that an empty text is a value of its
    // own that clears them, while leaving a field out would keep them. It is also exempt from the
    // rule on the number of letters.
    ASSERT_TRUE(zentro::sdk::AppConfig::overlayText(R"({"deviceCountry": "", "deviceLanguage": ""})", "f.json", config, error))
        << error;
    EXPECT_TRUE(config.deviceCountry.empty());
    EXPECT_TRUE(config.deviceLanguage.empty());
}

}  // namespace
