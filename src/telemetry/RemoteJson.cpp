#include "telemetry/RemoteJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace zentro::sdk {
namespace {

// nlohmann's message without its exception id ("[json.exception.parse_error.101] ").
std::string_view withoutId(std::string_view what) {
    const std::size_t at = what.find("] ");
    return at == std::string_view::npos ? what : what.substr(at + 2);
}

// A syntax error's reason, without the parser's own count of the position.
std::string_view syntaxReason(std::string_view what) {
    const std::size_t at = what.find("syntax error");
    return at == std::string_view::npos ? withoutId(what) : what.substr(at);
}

}  // namespace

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

std::string RemoteJson::lineAndColumn(std::string_view text, std::size_t offset) {
    const std::size_t end = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            line += 1;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            column += 1;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

nlohmann::ordered_json RemoteJson::parse(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes)
        throw std::length_error(fmt::format("{} bytes of JSON, more than the {} allowed", text.size(), maxBytes));
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw std::invalid_argument(fmt::format("{}: a NUL byte, which JSON text never holds", lineAndColumn(text, nul)));
    }
    if (depth(text) > kMaxDepth) throw std::length_error(fmt::format("JSON nested deeper than {} levels", kMaxDepth));
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        // The parser counts the bytes it read, the offending one included; its own line and
        // column count bytes, not characters.
        throw std::invalid_argument(
            fmt::format("{}: {}", lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1), syntaxReason(e.what())));
    } catch (const nlohmann::ordered_json::exception& e) {
        // A number too large for a double, which has no position.
        throw std::invalid_argument(std::string(withoutId(e.what())));
    }
}

}  // namespace zentro::sdk
