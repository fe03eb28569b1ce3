#pragma once

#include "support/TempDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Puts a shell script named xdg-open first on PATH while it lives, so that code handing a link to
// the desktop starts the script instead. The script gets the link as $1 and finds its own folder,
// where it may leave what the test reads, as $(dirname "$0").
class FakeDesktopOpener {
public:
    explicit FakeDesktopOpener(std::string_view body) {
        const std::filesystem::path script = dir_.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n" << body << '\n';
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
        setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeDesktopOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string oldPath_;
};
