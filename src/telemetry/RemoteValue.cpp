/*
 * Reads members of a JSON object as integers or texts and throws on what doesn't fit, naming the
 * member so that a log line can point to it. The required and optional readers differ only on an
 * absent member; one that is present but wrong throws in both.
 */
#include "telemetry/RemoteValue.h"

#include "ads/IntervalLevelShowfull.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace zentro::sdk {

int RemoteValue::toInt(const Json& value, const char* member) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Unsigned values are compared in their own type, because a huge one could turn negative
        // as a signed number and slip under the upper bound.
        if (value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                       : value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi) {
            return static_cast<int>(value.get<std::int64_t>());
        }
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 5.0 is taken as 5, while 5.5 falls through to the throw. NaN fails the first comparison
        // and infinity the range.
        if (std::floor(d) == d && d >= lo && d <= hi) return static_cast<int>(d);
    } else if (value.is_string()) {
        if (const auto n = IntervalLevelShowfull::parseNumber(value.get<std::string>())) return *n;
    } else {
        throw std::invalid_argument(fmt::format("member '{}' is not a number", member));
    }
    // Reached by numbers and strings that don't convert; other kinds, null included, have thrown
    // above.
    throw std::out_of_range(fmt::format("member '{}' does not convert to a 32-bit integer", member));
}

int RemoteValue::requiredInt(const Json& object, const char* member) {
    const auto it = object.find(member);
    if (it == object.end()) throw std::out_of_range(fmt::format("required member '{}' is missing", member));
    return toInt(*it, member);
}

std::optional<int> RemoteValue::optionalInt(const Json& object, const char* member) {
    const auto it = object.find(member);
    // Only absence gives an empty result: a member written as null is present and throws in toInt.
    if (it == object.end()) return std::nullopt;
    return toInt(*it, member);
}

std::string RemoteValue::requiredText(const Json& object, const char* member) {
    if (auto t = optionalText(object, member)) return *t;
    throw std::out_of_range(fmt::format("required member '{}' is missing", member));
}

std::optional<std::string> RemoteValue::optionalText(const Json& object, const char* member) {
    const auto it = object.find(member);
    if (it == object.end()) return std::nullopt;
    if (!it->is_string()) throw std::invalid_argument(fmt::format("member '{}' is not a text", member));
    return it->get<std::string>();
}

int RemoteValue::secondsToMs(int seconds, const char* member) {
    // Multiplied in 64 bits so the product can't overflow before the check: 2147483 seconds fit,
    // 2147484 don't.
    const std::int64_t ms = std::int64_t{seconds} * 1000;
    if (ms > std::numeric_limits<std::int32_t>::max() || ms < std::numeric_limits<std::int32_t>::min()) {
        throw std::out_of_range(fmt::format("member '{}': {} seconds do not fit in milliseconds", member, seconds));
    }
    return static_cast<int>(ms);
}

const RemoteValue::Json& RemoteValue::object(const Json& value, const std::string& what) {
    if (!value.is_object()) throw std::invalid_argument(fmt::format("{} is not a JSON object", what));
    // Returns the very value passed in, so the reference lasts only as long as the caller's
    // object.
    return value;
}

}  // namespace zentro::sdk
