/*
 * Checks how track modules are read from JSON, one text at a time through parse and whole folders
 * through loadAll. Both return false on a fault and describe it in an error string, and most tests
 * here compare that text, so its wording, field paths and ranges are part of what is fixed. The
 * shipped modules are loaded as well, and the folder tests write their own small trees into a
 * temporary directory.
 */
#include "content/ModuleLoader.h"
#include "content/ObstacleBuilders.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

TEST(ModuleLoader, TheShippedModulesLoadAndFitTheirRoles) {
    ModuleLoader::Result modules;
    std::string error;
    ASSERT_TRUE(ModuleLoader::loadAll(ModuleLoader::assetsFolder() / "modules", modules, error)) << error;
    EXPECT_GE(modules.start.size(), 10U);
    EXPECT_GE(modules.regular.size(), 12U);
    EXPECT_GE(modules.bonus.size(), 3U);
    for (std::size_t i = 0; i < modules.start.size(); ++i) {
        // Start modules come back in level order with no gaps: index 0 is level 1, index 1 is
        // level 2, and so on.
        EXPECT_EQ(modules.start[i].level, static_cast<int>(i) + 1);
        // The shipped modules are held to tighter lengths, by role, than the 10 to 1000 that the
        // parser accepts.
        EXPECT_GE(modules.start[i].length, 80);
        EXPECT_LE(modules.start[i].length, 150);
    }
    for (const ModuleData& m : modules.regular) {
        EXPECT_GE(m.length, 120) << m.file;
        EXPECT_LE(m.length, 220) << m.file;
    }
    for (const ModuleData& m : modules.bonus) {
        EXPECT_GE(m.length, 60) << m.file;
        EXPECT_LE(m.length, 100) << m.file;
        EXPECT_TRUE(m.obstacles.empty()) << m.file;
    }
}

// A row includes both ends, so 5 items make 4 steps: from (-4, 10) to (4, 30) each step is (2, 5),
// which puts item 2 at (0, 20). The single point [1, 2] follows the row, as list order is kept.
TEST(ModuleLoader, RowsSpreadTheirItemsEvenly) {
    ModuleData data;
    std::string error;
    ASSERT_TRUE(ModuleLoader::parse(R"({"length": 100, "food": [{"from": [-4, 10], "to": [4, 30], "count": 5}, [1, 2]]})",
                                    "m.json", ModuleData::Kind::Regular, data, error))
        << error;
    ASSERT_EQ(data.food.size(), 6U);
    EXPECT_EQ(data.food[0], glm::vec2(-4, 10));
    EXPECT_EQ(data.food[2], glm::vec2(0, 20));
    EXPECT_EQ(data.food[4], glm::vec2(4, 30));
    EXPECT_EQ(data.food[5], glm::vec2(1, 2));
    // An anchor that is not given stays empty instead of becoming a default position.
    EXPECT_FALSE(data.anchor.has_value());
}

TEST(ModuleLoader, AFaultNamesTheFileAndTheField) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, as some texts hold a NUL byte. Those literals need the s suffix: built
        // from a plain char pointer, the string would end at the NUL and the case would test
        // something else.
        std::string text;
        ModuleData::Kind kind;
        // Only a part of the expected error, looked up with find, so a case may leave out the file
        // name or the tail of the message.
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", ModuleData::Kind::Regular, "m.json: not a JSON object"},
        {"{", ModuleData::Kind::Regular,
         "m.json: line 1, column 2: syntax error while parsing object key - unexpected end of input"},
        // What follows a NUL would go unread: the module is refused whole.
        {"{\"length\": 100}\0{\"length\": 5, \"colour\": ["s, ModuleData::Kind::Regular, "m.json: line 1, column 16: a NUL byte"},
        {"{\"length\": 100,\n \"food\": [\0]}"s, ModuleData::Kind::Regular, "m.json: line 2, column 11: a NUL byte"},
        // Keys and names are quoted with their control characters escaped: the message stays one line.
        {R"({"length": 100, "col\nour": 1})", ModuleData::Kind::Regular, "m.json: field 'col\\nour': is not a field of a module"},
        {R"({"length": 100, "obstacles": [{"type": "saw\r\u001b[2K", "at": [0, 0, 10]}]})", ModuleData::Kind::Regular,
         "m.json: field 'obstacles[0].type': unknown obstacle 'saw\\r\\x1b[2K'"},
        {R"({"length": 100, "obstacles": [{"type": "saw", "at": [0, 0, 10], "sp\teed": 2}]})", ModuleData::Kind::Regular,
         "m.json: field 'obstacles[0].sp\\teed': is not a setting of a 'saw'"},
        {R"({"food": []})", ModuleData::Kind::Regular, "m.json: field 'length': is missing"},
        {R"({"length": "long"})", ModuleData::Kind::Regular, "field 'length': must be a whole number from 10 to 1000"},
        {R"({"length": 5})", ModuleData::Kind::Regular, "field 'length': must be a whole number"},
        {R"({"length": 100, "colour": 1})", ModuleData::Kind::Regular, "field 'colour': is not a field of a module"},
        {R"({"length": 100})", ModuleData::Kind::Start, "field 'level': a start module names the level it is"},
        {R"({"length": 100, "level": 2})", ModuleData::Kind::Bonus, "field 'level': only start modules belong to a level"},
        {R"({"length": 100, "anchor": [0, 1]})", ModuleData::Kind::Regular, "field 'anchor': must be a list of 3 numbers"},
        {R"({"length": 100, "anchor": [0, 1, 140]})", ModuleData::Kind::Regular, "field 'anchor': z 140 lies outside the module"},
        {R"({"length": 100, "food": [[9, 10]]})", ModuleData::Kind::Regular, "field 'food[0]': x 9 lies off the track"},
        {R"({"length": 100, "coins": [{"from": [0, 1], "to": [0, 2]}]})", ModuleData::Kind::Regular,
         "field 'coins[0]': a row needs"},
        {R"({"length": 100, "food": [{"from": [0, 1], "to": [0, 2], "count": 0}]})", ModuleData::Kind::Regular,
         "field 'food[0].count'"},
        {R"({"length": 100, "obstacles": [{"type": "saw"}]})", ModuleData::Kind::Regular, "field 'obstacles[0]'"},
        {R"({"length": 100, "obstacles": [{"type": "saw", "at": [0, 0, 10], "speed": 2}]})", ModuleData::Kind::Regular,
         "field 'obstacles[0].speed': is not a setting of a 'saw'"},
        {R"({"length": 100, "obstacles": [{"type": "saw", "at": [0, 0, 10], "movementRange": "far"}]})",
         ModuleData::Kind::Regular, "field 'obstacles[0].movementRange': must be a number from 0 to 12"},
        {R"({"length": 100, "walls": [120]})", ModuleData::Kind::Regular, "field 'walls[0]': must be a number from 0 to 100"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no message or data from the case before can satisfy the
        // checks.
        ModuleData data;
        std::string error;
        EXPECT_FALSE(ModuleLoader::parse(c.text, "m.json", c.kind, data, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        // Bytes below 0x20 are the control characters, line breaks among them. The cast is needed
        // where char is signed: bytes of 0x80 and above would be negative there and count as
        // control characters.
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
            << error;
    }
}

// Numbers that a double holds but a float does not, and times that would never let a motion run.
TEST(ModuleLoader, NumbersOutsideTheirRangeAreRefused) {
    // Each entry is one obstacle and the start of the complaint it must cause. Limits are tried
    // from both sides: a spinningAxis of 3 is just past 0 to 2, while a movingTime of 0 falls
    // below the 0.1 minimum.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "hammer", "at": [0, 0, 10], "yaw": 1e300})", "field 'obstacles[0].yaw': must be a number from -360 to 360"},
        {R"({"type": "slider", "at": [0, 0, 10], "movingRange": 1e300})",
         "field 'obstacles[0].movingRange': must be a number from 0 to 12"},
        {R"({"type": "spinner", "at": [0, 0, 10], "spinningAxis": 1e30})",
         "field 'obstacles[0].spinningAxis': must be a whole number from 0 to 2"},
        {R"({"type": "spinner", "at": [0, 0, 10], "spinningAxis": 3})", "field 'obstacles[0].spinningAxis': must be a whole"},
        {R"({"type": "slider", "at": [0, 0, 10], "movingTime": 0})",
         "field 'obstacles[0].movingTime': must be a number from 0.1 to 30"},
        {R"({"type": "slider", "at": [0, 0, 10], "stallTime": -1})", "field 'obstacles[0].stallTime': must be a number from 0.1"},
        {R"({"type": "rollingCylinder", "at": [0, 0, 10], "phaseTime": 0})", "field 'obstacles[0].phaseTime': must be a number"},
        {R"({"type": "saw", "at": [0, 0, 10], "moving": 2})", "field 'obstacles[0].moving': must be a whole number from 0 to 1"},
        {R"({"type": "saw", "at": [0, 1e300, 10]})", "field 'obstacles[0].at': y 1e+300 lies out of reach (0 .. 10)"},
        {R"({"type": "saw", "at": [1e300, 0, 10]})", "field 'obstacles[0].at': x 1e+300 lies off the track"},
    };
    for (const auto& [obstacle, message] : cases) {
        // Doubled braces are how fmt writes a literal brace; the single pair {} takes the
        // obstacle.
        const std::string text = fmt::format(R"({{"length": 100, "obstacles": [{}]}})", obstacle);
        ModuleData data;
        std::string error;
        EXPECT_FALSE(ModuleLoader::parse(text, "m.json", ModuleData::Kind::Regular, data, error)) << obstacle;
        EXPECT_NE(error.find(message), std::string::npos) << obstacle << " -> " << error;
    }
}

// 1 lies inside every range (a flag, an axis, a second, a unit of travel), 1e300 inside none.
TEST(ModuleLoader, EverySettingOfEveryObstacleHasARange) {
    // Types and settings come from ObstacleBuilders itself, so a setting added there is tested
    // here without a new case, and it must accept 1 and refuse 1e300.
    for (const std::string& type : ObstacleBuilders::names()) {
        for (const std::string& setting : ObstacleBuilders::params(type)) {
            const auto module = [&](const char* value) {
                // For a saw and movementRange with value 1 the obstacle becomes {"type": "saw",
                // "at": [0, 0, 10], "movementRange": 1}. The value goes in without quotes, as a
                // JSON number.
                return fmt::format(R"({{"length": 100, "obstacles": [{{"type": "{}", "at": [0, 0, 10], "{}": {}}}]}})", type,
                                   setting, value);
            };
            ModuleData data;
            std::string error;
            EXPECT_TRUE(ModuleLoader::parse(module("1"), "m.json", ModuleData::Kind::Regular, data, error)) << error;
            EXPECT_FALSE(ModuleLoader::parse(module("1e300"), "m.json", ModuleData::Kind::Regular, data, error))
                << type << "." << setting;
            // The refusal has to name this very setting; a complaint about some other field would
            // not show that it has a range.
            EXPECT_NE(error.find("field 'obstacles[0]." + setting + "'"), std::string::npos) << error;
        }
    }
}

TEST(ModuleLoader, OneBadFileStopsTheWholeLoad) {
    TempDir dir;
    const auto root = dir.path() / "modules";
    for (const char* sub : {"start", "regular", "bonus"}) std::filesystem::create_directories(root / sub);
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before loadAll reads it.
    std::ofstream(root / "start" / "01.json") << R"({"level": 1, "length": 100})";
    // The fault: the second start module claims level 3 where level 2 is due.
    std::ofstream(root / "start" / "02.json") << R"({"level": 3, "length": 100})";
    std::ofstream(root / "regular" / "01.json") << R"({"length": 150})";
    std::ofstream(root / "bonus" / "01.json") << R"({"length": 70})";
    ModuleLoader::Result result;
    std::string error;
    EXPECT_FALSE(ModuleLoader::loadAll(root, result, error));
    EXPECT_NE(error.find("modules/start/02.json: field 'level'"), std::string::npos) << error;
    // 01.json is valid, yet nothing of it is handed out: a failed load leaves no partial result.
    EXPECT_TRUE(result.start.empty());

    // Opening the file again replaces its content. With the level put right, the empty bonus
    // folder is the one fault left.
    std::ofstream(root / "start" / "02.json") << R"({"level": 2, "length": 100})";
    std::filesystem::remove(root / "bonus" / "01.json");
    EXPECT_FALSE(ModuleLoader::loadAll(root, result, error));
    EXPECT_NE(error.find("no track modules"), std::string::npos) << error;
}

// A file's name comes from the folder's listing: a line break in it is escaped like any other.
TEST(ModuleLoader, AFileNameIsQuotedOnOneLine) {
    TempDir dir;
    const auto root = dir.path() / "modules";
    for (const char* sub : {"start", "regular", "bonus"}) std::filesystem::create_directories(root / sub);
    // The line break would let the rest of the name pass for a message of its own. The length of 5
    // is there to make the loader quote the name, and it needs a file system that allows such
    // names.
    std::ofstream(root / "regular" / "0\nmunchdash: forged.json") << R"({"length": 5})";
    ModuleLoader::Result result;
    std::string error;
    EXPECT_FALSE(ModuleLoader::loadAll(root, result, error));
    // The whole message is compared here, so nothing may come before or after it. The doubled
    // backslash stands for the two characters backslash and n, not for a line break.
    EXPECT_EQ(error, "modules/regular/0\\nmunchdash: forged.json: field 'length': must be a whole number from 10 to 1000");
}

}  // namespace
