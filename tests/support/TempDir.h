/*
 * Gives a test its own folder under the system's temporary directory, created at construction and
 * deleted with its contents at destruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        // The test's name makes a leftover folder traceable, and the random number keeps two runs
        // of the same test apart.
        path_ = std::filesystem::temp_directory_path() / ("munchdash-" + name + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code the removal reports failure instead of throwing, which would end the
        // process from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
