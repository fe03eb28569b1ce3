#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Myapi {

// One record waiting in the event-log queue file, one line each:
// logId ";s;" tryCount ";s;" url ";s;" jsonData, ended by a line feed.
struct ObjectLog {
    static constexpr std::string_view kSeparator = ";s;";

    // When the record was first queued, Unix ms; also how old it is.
    std::int64_t logId = 0;
    std::string url;
    std::string jsonData;
    // Retry posts started for it.
    int tryCount = 0;
    // In memory only, never written: tells records apart, since two queued in the same millisecond
    // share a logId.
    std::uint64_t serial = 0;

    // What a field may hold: a line feed would end the line and a ";" could make up a separator
    // with its neighbours. In an address they are percent-encoded and in a JSON body ";" is
    // written as the escape \u003b, so the server decodes the very text the record was made of.
    // A body holding a line break is no JSON the event log makes: false, and it is not queued.
    static std::string lineSafeUrl(std::string_view url);
    static bool lineSafeJson(std::string& json);

    // The file line, without its line feed.
    std::string toString() const;
    // Fills the fields from a line (its line feed, if any, already removed). False, leaving the
    // record as it was, unless the line has exactly four parts and both numbers read whole.
    bool fromData(std::string_view line);
};

}  // namespace Myapi
