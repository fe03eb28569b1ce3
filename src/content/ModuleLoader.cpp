#include "content/ModuleLoader.h"

#include "content/ObstacleBuilders.h"
#include "engine/platform/Log.h"
#include "engine/platform/RegularFile.h"
#include "telemetry/RemoteJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <system_error>

#ifndef MUNCHDASH_ASSETS_DIR
// Used when the build defines no folder. It is relative, so it depends on the working directory.
#define MUNCHDASH_ASSETS_DIR "assets"
#endif

namespace {

using Json = nlohmann::ordered_json;

// Half the track's width; points exactly on the edge are accepted. The message in Checker::point
// spells out -6 .. 6 by hand and has to change along with this.
constexpr double kHalfWidth = 6.0;
// Points sit on the floor or a little above it, where the runner can reach.
constexpr double kMaxHeight = 10.0;
// The length also bounds the z of every point and wall in the module, so these limits hold for
// them too.
constexpr int kMinLength = 10;
constexpr int kMaxLength = 1000;

// What a number in a file may be. Whole ranges take integers only: flags and choices.
struct Range {
    // Both ends belong to the range.
    double lo;
    double hi;
    bool whole = false;
};

// A flag is written as 0 or 1. JSON true and false are not numbers and are refused, and so is 1.0,
// which is not stored as an integer.
constexpr Range kFlag{0.0, 1.0, true};
// Every leg and pause of a motion, in seconds: under a tenth a part would jump rather than move,
// and a zero-length loop would come round again within the same tick.
constexpr Range kSeconds{0.1, 30.0};
// Travel of a moving part: at most the track's width.
constexpr Range kTravel{0.0, 12.0};
constexpr Range kYaw{-360.0, 360.0};

// The range of each obstacle setting, by the name the kinds read it under.
const std::map<std::string, Range, std::less<>>& settingRanges() {
    // A setting needs an entry here as well as in its obstacle's own list: one that
    // ObstacleBuilders accepts but this table lacks makes any module using it fail to load.
    static const std::map<std::string, Range, std::less<>> table = {
        {"moving", kFlag},
        {"horizontalMove", kFlag},
        {"movingFromLeft", kFlag},
        {"movingFromTop", kFlag},
        {"initOnAir", kFlag},
        {"moveFromLeft", kFlag},
        {"leftSide", kFlag},
        {"canRotate", kFlag},
        {"clockwise", kFlag},
        {"smooth", kFlag},
        {"spinningAxis", {0.0, 2.0, true}},  // x, y or z
        {"movingTime", kSeconds},
        {"verticalMovingTime", kSeconds},
        {"timeARound", kSeconds},
        {"phaseTime", kSeconds},
        {"stallTime", kSeconds},
        {"timePerRound", kSeconds},
        {"duration", kSeconds},
        {"movementRange", kTravel},
        {"movingRange", kTravel},
        {"yRange", kTravel},
        {"zRange", kTravel},
    };
    return table;
}

// Collects the first fault with where it is; every check after it is skipped.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The field and the reason quote the module's keys and obstacle types, which may hold a line
    // break: the message is escaped as the log escapes, so it stays one line.
    void fail(const std::string& field, const std::string& what) {
        if (ok()) error_ = engine::escapeControls(fmt::format("{}: field '{}': {}", file_, field, what));
    }

    // Compared as a double before it is narrowed: a value beyond a float's reach would become
    // infinite, and a conversion of that to an integer is undefined.
    bool number(const Json& j, const std::string& field, const Range& range, float& out) {
        // The type test must come first, since get<double> throws on a value that isn't a number.
        // With kFlag, 1 passes and becomes 1.0F, while 0.5 fails the type test.
        const bool fits = (range.whole ? j.is_number_integer() : j.is_number()) && j.get<double>() >= range.lo &&
                          j.get<double>() <= range.hi;
        if (!fits) {
            fail(field, fmt::format("must be {} from {} to {}", range.whole ? "a whole number" : "a number", range.lo, range.hi));
            return false;
        }
        out = static_cast<float>(j.get<double>());
        return true;
    }
    bool whole(const Json& j, const std::string& field, int lo, int hi, int& out) {
        // Compared as a long long before it is narrowed: 3000000000 is refused here instead of
        // wrapping into some other int.
        if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi) {
            fail(field, fmt::format("must be a whole number from {} to {}", lo, hi));
            return false;
        }
        out = j.get<int>();
        return true;
    }
    // A point on the track: [x, z] or [x, y, z] inside the module's footprint, at most kMaxHeight up.
    bool point(const Json& j, const std::string& field, int length, std::size_t dims, glm::vec3& out) {
        // The count must match exactly, so a height given for food is an error rather than
        // ignored. It also makes the reads below valid: x is the first number and z the last, in
        // both forms.
        if (!j.is_array() || j.size() != dims || !std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); })) {
            fail(field, fmt::format("must be a list of {} numbers", dims));
            return false;
        }
        const double x = j.front().get<double>();
        const double y = dims == 3 ? j[1].get<double>() : 0.0;
        const double z = j.back().get<double>();
        // The tests are written as "not inside", so a value for which every comparison is false
        // would be refused as well.
        if (!(std::abs(x) <= kHalfWidth)) {
            fail(field, fmt::format("x {} lies off the track (-6 .. 6)", x));
            return false;
        }
        if (!(y >= 0.0 && y <= kMaxHeight)) {
            fail(field, fmt::format("y {} lies out of reach (0 .. {})", y, kMaxHeight));
            return false;
        }
        if (!(z >= 0.0 && z <= length)) {
            fail(field, fmt::format("z {} lies outside the module (0 .. {})", z, length));
            return false;
        }
        out = glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        return true;
    }

private:
    std::string file_;
    std::string error_;
};

// Items laid one by one ([x, z]) or in a row ({"from": [x, z], "to": [x, z], "count": n}).
void readItems(const Json& list, const std::string& field, int length, Checker& check, std::vector<glm::vec2>& out) {
    if (!list.is_array()) {
        check.fail(field, "must be a list");
        return;
    }
    // The loop condition ends the list at the first fault, so each continue that follows a failed
    // check in effect leaves the loop.
    for (std::size_t i = 0; i < list.size() && check.ok(); ++i) {
        const std::string at = fmt::format("{}[{}]", field, i);
        const Json& item = list[i];
        glm::vec3 p{};
        if (item.is_array()) {
            if (check.point(item, at, length, 2, p)) out.emplace_back(p.x, p.z);
            continue;
        }
        if (!item.is_object()) {
            check.fail(at, "must be [x, z] or a row {\"from\", \"to\", \"count\"}");
            continue;
        }
        // Unknown keys are looked for before missing ones, so a misspelt "cuont" is reported by
        // its own name and not as a missing "count".
        for (const auto& [key, value] : item.items()) {
            if (key != "from" && key != "to" && key != "count") check.fail(at + "." + key, "is not a field of a row");
        }
        glm::vec3 from{};
        glm::vec3 to{};
        int count = 0;
        if (!item.contains("from") || !item.contains("to") || !item.contains("count")) {
            check.fail(at, "a row needs \"from\", \"to\" and \"count\"");
            continue;
        }
        if (!check.point(item["from"], at + ".from", length, 2, from) || !check.point(item["to"], at + ".to", length, 2, to) ||
            !check.whole(item["count"], at + ".count", 1, 100, count)) {
            continue;
        }
        for (int k = 0; k < count; ++k) {
            // Spaces the items evenly with both ends included: from z 10 to z 30 with a count of 5
            // gives 10, 15, 20, 25 and 30. A count of 1 would divide by zero, so that item sits at
            // "from".
            const float t = count == 1 ? 0.0F : static_cast<float>(k) / static_cast<float>(count - 1);
            // No further check is needed: the footprint is a rectangle, so a point between two
            // points inside it is inside too.
            const glm::vec3 q = from + (to - from) * t;
            out.emplace_back(q.x, q.z);
        }
    }
}

void readObstacles(const Json& list, int length, Checker& check, std::vector<ModuleData::Obstacle>& out) {
    if (!list.is_array()) {
        check.fail("obstacles", "must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size() && check.ok(); ++i) {
        const std::string at = fmt::format("obstacles[{}]", i);
        const Json& item = list[i];
        if (!item.is_object() || !item.contains("type") || !item["type"].is_string() || !item.contains("at")) {
            check.fail(at, "must be an object with a \"type\" name and an \"at\" point");
            continue;
        }
        ModuleData::Obstacle o;
        o.type = item["type"].get<std::string>();
        // The type is settled before its settings are asked for below, so params is called only
        // with a name the builders know.
        if (!ObstacleBuilders::knows(o.type)) {
            check.fail(at + ".type", fmt::format("unknown obstacle '{}'", o.type));
            continue;
        }
        if (!check.point(item["at"], at + ".at", length, 3, o.at)) continue;
        const auto& accepted = ObstacleBuilders::params(o.type);
        // The JSON library keeps an object's keys sorted, so params come out in order of name, not
        // in the order of the file.
        for (const auto& [key, value] : item.items()) {
            if (key == "type" || key == "at") continue;
            const std::string field = at + "." + key;
            if (key == "yaw") {
                // A missing yaw leaves the default of 0. On a fault, break leaves just this inner
                // loop and the obstacle is still appended; that does no harm, as the recorded
                // fault makes parse drop all the data.
                if (!check.number(value, field, kYaw, o.yaw)) break;
                continue;
            }
            if (std::find(accepted.begin(), accepted.end(), key) == accepted.end()) {
                check.fail(field, fmt::format("is not a setting of a '{}'", o.type));
                break;
            }
            const auto range = settingRanges().find(key);
            if (range == settingRanges().end()) {
                check.fail(field, "has no range to be checked against");
                break;
            }
            float v = 0.0F;
            if (!check.number(value, field, range->second, v)) break;
            o.params.emplace_back(key, v);
        }
        out.push_back(std::move(o));
    }
}

}  // namespace

std::filesystem::path ModuleLoader::assetsFolder() {
    if (const char* env = std::getenv("MUNCHDASH_ASSETS"); env != nullptr && *env != '\0') return env;
    // An installed program keeps its assets in <prefix>/share/munchdash beside its own
    // <prefix>/bin, wherever the prefix was put; a built one finds none there and reads the tree's.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = program.parent_path().parent_path() / "share" / "munchdash";
        if (std::filesystem::is_directory(installed / "modules", ec)) return installed;
    }
    return MUNCHDASH_ASSETS_DIR;
}

bool ModuleLoader::parse(const std::string& text, const std::string& file, ModuleData::Kind kind, ModuleData& out,
                         std::string& error) {
    Json doc;
    try {
        doc = zentro::sdk::RemoteJson::parse(text);
    } catch (const std::exception& e) {
        error = engine::escapeControls(fmt::format("{}: {}", file, e.what()));
        return false;
    }
    if (!doc.is_object()) {
        error = engine::escapeControls(fmt::format("{}: not a JSON object", file));
        return false;
    }
    Checker check(file);
    ModuleData data;
    data.file = file;
    data.kind = kind;
    static const std::set<std::string> known{"length", "level", "anchor", "food", "coins", "walls", "obstacles"};
    for (const auto& [key, value] : doc.items()) {
        if (!known.contains(key)) check.fail(key, "is not a field of a module");
    }
    if (!doc.contains("length")) check.fail("length", "is missing");
    if (check.ok()) check.whole(doc["length"], "length", kMinLength, kMaxLength, data.length);
    if (check.ok() && kind == ModuleData::Kind::Start) {
        if (!doc.contains("level")) {
            check.fail("level", "a start module names the level it is");
        } else {
            check.whole(doc["level"], "level", 1, 1000, data.level);
        }
    } else if (check.ok() && doc.contains("level")) {
        check.fail("level", "only start modules belong to a level");
    }
    if (check.ok() && doc.contains("anchor") && !doc["anchor"].is_null()) {
        glm::vec3 a{};
        if (check.point(doc["anchor"], "anchor", data.length, 3, a)) data.anchor = a;
    }
    if (check.ok() && doc.contains("food")) readItems(doc["food"], "food", data.length, check, data.food);
    if (check.ok() && doc.contains("coins")) readItems(doc["coins"], "coins", data.length, check, data.coins);
    if (check.ok() && doc.contains("walls")) {
        const Json& walls = doc["walls"];
        if (!walls.is_array()) check.fail("walls", "must be a list of z positions");
        for (std::size_t i = 0; check.ok() && walls.is_array() && i < walls.size(); ++i) {
            float z = 0.0F;
            if (!check.number(walls[i], fmt::format("walls[{}]", i), {0.0, static_cast<double>(data.length)}, z)) break;
            data.walls.push_back(z);
        }
    }
    if (check.ok() && doc.contains("obstacles")) readObstacles(doc["obstacles"], data.length, check, data.obstacles);
    if (!check.ok()) {
        error = check.error();
        return false;
    }
    out = std::move(data);
    return true;
}

bool ModuleLoader::loadAll(const std::filesystem::path& folder, Result& out, std::string& error) {
    Result result;
    const std::pair<const char*, ModuleData::Kind> kinds[] = {
        {"start", ModuleData::Kind::Start}, {"regular", ModuleData::Kind::Regular}, {"bonus", ModuleData::Kind::Bonus}};
    // Files are named from the module folder on ("modules/regular/01.json") wherever the game's
    // data lies, by the path alone: resolving links to find that part would cost a system call per
    // folder of the path, for each file.
    const std::filesystem::path base = folder.has_filename() ? folder : folder.parent_path();
    for (auto [sub, kind] : kinds) {
        const auto dir = folder / sub;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            error = engine::escapeControls(fmt::format("{}: the track module folder is missing", dir.string()));
            return false;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        auto& list = kind == ModuleData::Kind::Start     ? result.start
                     : kind == ModuleData::Kind::Regular ? result.regular
                                                         : result.bonus;
        for (const auto& file : files) {
            std::string text;
            const std::string name = (base.filename() / sub / file.filename()).string();
            if (!engine::readRegularFile(file, text, error)) {
                error = engine::escapeControls(fmt::format("{}: {}", name, error));
                return false;
            }
            ModuleData data;
            if (!parse(text, name, kind, data, error)) return false;
            list.push_back(std::move(data));
        }
        if (list.empty() && kind != ModuleData::Kind::Start) {
            error = engine::escapeControls(fmt::format("{}: no track modules", dir.string()));
            return false;
        }
    }
    // Start modules are the first levels in order: 1, 2, 3, … without gaps or repeats.
    std::sort(result.start.begin(), result.start.end(),
              [](const ModuleData& a, const ModuleData& b) { return a.level < b.level; });
    for (std::size_t i = 0; i < result.start.size(); ++i) {
        if (result.start[i].level != static_cast<int>(i) + 1) {
            error = engine::escapeControls(
                fmt::format("{}: field 'level': start modules must number the levels 1 to {} once each, found {}",
                            result.start[i].file, result.start.size(), result.start[i].level));
            return false;
        }
    }
    out = std::move(result);
    return true;
}
