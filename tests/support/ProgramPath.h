#pragma once

#include <filesystem>

// The program is built next to the tests: <build>/src/app/munchdash beside <build>/tests/test_app.
inline std::filesystem::path programPath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "app" / "munchdash";
}

// The same program built without window and sound card, beside it.
inline std::filesystem::path headlessProgramPath() { return programPath().parent_path() / "munchdash-headless"; }
