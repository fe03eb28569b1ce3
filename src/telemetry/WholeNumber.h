#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace Myapi {

// True when `text` is one number of T's range and nothing else, which `out` then holds: the queue's
// files are read field by field, and a field with anything past its digits is not the one written.
template <class T>
bool readWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace Myapi
