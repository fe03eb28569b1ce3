#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace zentro::sdk {

// Reads JSON that came from outside. Text over the size limit or nested deeper than the limit is
// refused before the parser sees it: a document of arrays nested a hundred thousand deep would
// otherwise cost the game its stack when the value is written out again. Bytes that are not
// UTF-8 are refused by the parser. Every refusal throws std::exception with a readable text, for
// the callers' one error handler.
class RemoteJson {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    static constexpr int kMaxDepth = 32;

    // Keeps the members' order: region tables are applied in the order they were written.
    static nlohmann::ordered_json parse(std::string_view text);
    // The deepest nesting of arrays and objects, strings skipped.
    static int depth(std::string_view text);
};

}  // namespace zentro::sdk
