/*
 * Turns a queued record into its one-line text and back; both directions use the same separator
 * and field order, so they must change together.
 */
#include "telemetry/ObjectLog.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace Myapi {
namespace {

template <class T>
bool readWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    // from_chars stops at the first character it can't use, so "12x" reads as 12 and is refused by
    // the end check.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string ObjectLog::toString() const {
    return fmt::format("{}{}{}{}{}{}{}", logId, kSeparator, tryCount, kSeparator, url, kSeparator, jsonData);
}

bool ObjectLog::fromData(std::string_view line) {
    std::array<std::string_view, 4> parts;
    std::size_t count = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(kSeparator, from);
        const std::string_view part = line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        // A fifth part means the separator also occurs inside a field, and the line is refused
        // rather than cut at the wrong place.
        if (count == parts.size()) return false;
        parts[count++] = part;
        if (at == std::string_view::npos) break;
        from = at + kSeparator.size();
    }
    if (count != parts.size()) return false;
    // Both numbers are read into locals first, so a bad second one can't leave a half-changed
    // record.
    std::int64_t id = 0;
    int tries = 0;
    if (!readWhole(parts[0], id) || !readWhole(parts[1], tries)) return false;
    logId = id;
    tryCount = tries;
    url = std::string(parts[2]);
    jsonData = std::string(parts[3]);
    return true;
}

}  // namespace Myapi
