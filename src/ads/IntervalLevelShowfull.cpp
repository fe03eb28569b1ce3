/*
 * Reads one spacing row from its text and writes it back in the same form. The text is cut into
 * exactly three fields, each goes through parseNumber, and the spacing is stored last, only when
 * the start lies below the end, so a half-read row does not count as valid.
 */
#include "ads/IntervalLevelShowfull.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstddef>

namespace zentro::sdk {

namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<int> IntervalLevelShowfull::parseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars takes a minus but not a plus, so a plus is stripped here; one sign only.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no white space and stops at the first character it cannot use, so comparing
    // stop with end refuses "3.5", "12a" and "+ 5"; a value past 32 bits is reported in ec.
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

void IntervalLevelShowfull::fromStringData(std::string_view data) {
    // Reset first, so an object that is filled again cannot keep the spacing of its earlier text.
    deltal4Show = kInvalid;
    std::array<std::string_view, 3> fields;
    std::size_t count = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = data.find(',', from);
        if (count == fields.size()) return;  // a fourth field: not an entry
        fields[count++] = data.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    if (count != fields.size()) return;

    const std::optional<int> start = parseNumber(fields[0]);
    if (!start) return;
    startlevel = *start;
    const std::optional<int> end = parseNumber(fields[1]);
    if (!end) return;
    endLevel = *end;
    const std::optional<int> spacing = parseNumber(fields[2]);
    if (!spacing) return;
    // "1,5,3" stores 3, while "5,5,3" leaves kInvalid. A negative spacing is stored as it is, and
    // isValid refuses it.
    if (startlevel < endLevel) deltal4Show = *spacing;
}

std::string IntervalLevelShowfull::toString() const { return fmt::format("{},{},{}", startlevel, endLevel, deltal4Show); }

}  // namespace zentro::sdk
