#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zentro::sdk {

// When the update prompt is due, from the remote configuration's update object and the stored
// "update_" keys. An optional prompt shows once, then again only after 600 minutes; a mandatory
// one shows at every start.
class UpdatePrompt {
public:
    // This build's version number: an update to an older version is not announced.
    static constexpr int kBuildVersion = 100;
    static constexpr std::int64_t kRepeatMinutes = 600;

    struct Prompt {
        int version = 0;
        int status = 0;  // 1 optional, 2 mandatory
        std::string gameid;
        std::string link;
        std::string title;
        std::string des;
    };
    using Show = std::function<void(const Prompt&)>;

    // The fetched update object's text; "" does nothing. Throws on a document or member that does
    // not read, before anything is stored.
    static void afterFetch(const std::string& text, std::int64_t nowMinutes, const Show& show);
    // From what a fetch stored on an earlier launch.
    static void atStart(std::int64_t nowMinutes, const Show& show);
    static bool optionalDue(std::int64_t nowMinutes);
    static std::int64_t minutesOf(std::int64_t utcMs) { return utcMs / 60000; }

private:
    static void rememberOptionalShown(std::int64_t nowMinutes);
};

}  // namespace zentro::sdk
