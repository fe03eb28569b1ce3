/*
 * Turns a queue record into one line of text and back. toString joins the fields as they are, so
 * url and jsonData have to go through lineSafeUrl and lineSafeJson before it; fromData undoes the
 * join but not their escapes.
 */
#include "telemetry/ObjectLog.h"

#include "telemetry/ApiManager.h"
#include "telemetry/WholeNumber.h"

#include <fmt/format.h>

#include <array>

namespace Myapi {

std::string ObjectLog::lineSafeUrl(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        if (c == '\n' || c == '\r' || c == ';') {
            out += ApiManager::formEncode(std::string_view(&c, 1));
        } else {
            out += c;
        }
    }
    return out;
}

bool ObjectLog::lineSafeJson(std::string& json) {
    if (json.find_first_of("\r\n") != std::string::npos) return false;
    // Each replacement is six characters without a semicolon, so the search resumes after it: in
    // a;b the semicolon at 1 is replaced and the next search starts at 7.
    for (std::size_t at = json.find(';'); at != std::string::npos; at = json.find(';', at)) {
        json.replace(at, 1, "\\u003b");
        at += 6;
    }
    return true;
}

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
        // Tested before storing, so a fifth part is refused instead of written past the array.
        if (count == parts.size()) return false;
        parts[count++] = part;
        if (at == std::string_view::npos) break;
        from = at + kSeparator.size();
    }
    if (count != parts.size()) return false;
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
