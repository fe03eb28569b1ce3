/*
 * Guards the JSON parser with two cheap checks, size first so that the nesting scan runs over
 * bounded text.
 */
#include "telemetry/RemoteJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace zentro::sdk {

// Brackets are counted without being matched, which is left to the parser: [{"a":[]}] gives 3.
int RemoteJson::depth(std::string_view text) {
    int level = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, or the quote in \" would seem to end the string and
                // brackets after it would be counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++level);
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return deepest;
}

nlohmann::ordered_json RemoteJson::parse(std::string_view text) {
    if (text.size() > kMaxBytes) throw std::length_error(fmt::format("{} bytes of JSON, more than the {} allowed", text.size(), kMaxBytes));
    if (depth(text) > kMaxDepth) throw std::length_error(fmt::format("JSON nested deeper than {} levels", kMaxDepth));
    return nlohmann::ordered_json::parse(text);
}

}  // namespace zentro::sdk
