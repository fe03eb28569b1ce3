#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace zentro::sdk {

// Reads every JSON document that comes from outside: remote documents and their kept copy, the app
// settings files, the track modules. Text over the size limit or nested deeper than the limit is
// refused before the parser sees it: a document of arrays nested a hundred thousand deep would
// otherwise cost the game its stack when the value is written out again. A NUL anywhere is refused
// too: the parser takes one for the end of the text and would accept whatever came before it,
// leaving the rest unread. Bytes that are not UTF-8 are refused by the parser. Every refusal throws
// std::exception with a readable text, a fault in the text naming its line and column, for the
// callers' one error handler.
class RemoteJson {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    static constexpr int kMaxDepth = 32;

    // Keeps the members' order: region tables are applied in the order they were written, and the
    // first fault of a file is the first one in it.
    static nlohmann::ordered_json parse(std::string_view text, std::size_t maxBytes = kMaxBytes);
    // The deepest nesting of arrays and objects, strings skipped.
    static int depth(std::string_view text);
    // Where the byte at `offset` sits as an editor counts it: "line 3, column 7", a character of
    // several UTF-8 bytes moving the column once.
    static std::string lineAndColumn(std::string_view text, std::size_t offset);
};

}  // namespace zentro::sdk
