#include "support/ProgramPath.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome runHeadless(const std::string& arguments) {
    const std::string command = fmt::format("{} {} 2>/dev/null", headlessProgramPath().string(), arguments);
    Outcome o;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) o.out.append(chunk.data(), n);
        const int raw = pclose(pipe);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return o;
}

TEST(HeadlessProgram, PlaysHeadlessAndRefusesToOpenAWindowItHasNot) {
    TempDir dir;
    const Outcome played = runHeadless(fmt::format("--headless --frames 3 --report json --data-dir {}", dir.path().string()));
    ASSERT_EQ(played.status, 0) << played.out;
    const auto report = nlohmann::json::parse(played.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << played.out;
    EXPECT_EQ(report["frames"], 3);
    EXPECT_EQ(runHeadless(fmt::format("--frames 3 --data-dir {}", dir.path().string())).status, 2);
}

}  // namespace
