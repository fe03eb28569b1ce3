#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Whether `file` can be written later, checked now without writing it: its folder exists and
// takes new files, and it is not itself a folder. A run that is to save something at its end
// hears of a typo in the path before it starts. On failure says why in `error`.
bool checkOutputFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
