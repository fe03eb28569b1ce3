#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zentro::sdk {

// Members of remote JSON objects, read as the remote configuration's values are given: integers
// as JSON numbers or numeric texts, texts as JSON strings only. A member that is missing where it
// is required, of another type, or a number that does not convert to a 32-bit integer throws
// std::exception naming the member, for the caller's one error handler.
class RemoteValue {
public:
    using Json = nlohmann::ordered_json;

    static int requiredInt(const Json& object, const char* member);
    static std::optional<int> optionalInt(const Json& object, const char* member);
    static std::string requiredText(const Json& object, const char* member);
    static std::optional<std::string> optionalText(const Json& object, const char* member);
    // `seconds` x 1000, refused when the milliseconds do not fit 32 bits.
    static int secondsToMs(int seconds, const char* member);
    // The object's member, which must be a JSON object itself.
    static const Json& object(const Json& value, const std::string& what);

private:
    static int toInt(const Json& value, const char* member);
};

}  // namespace zentro::sdk
