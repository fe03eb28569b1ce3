#include "support/ProgramPath.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UnwritableStore, AHeadlessRunRefusesToStartWithTheReasonOnOneLine) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path program = programPath();
    ASSERT_TRUE(fs::exists(program)) << program;
    // A checkout under a folder only its owner may enter (a home folder) keeps the unprivileged
    // user away from the program itself; nothing can be seen from here then.
    if (unprivileged::run([&] { return ::access(program.c_str(), X_OK) == 0 ? 0 : 1; }) != 0) {
        GTEST_SKIP() << "the unprivileged user cannot run " << program;
    }
    const auto run = [&](const fs::path& stderrFile) {
        return unprivileged::run([&] {
            const int out = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, STDERR_FILENO) < 0) return 125;
            const std::vector<std::string> args{program.string(), "--headless", "--autoplay", "--levels", "1",
                                                "--data-dir",     data.string()};
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            return 127;
        });
    };
    fs::create_directories(data);
    ASSERT_TRUE(unprivileged::share(data));
    ASSERT_EQ(run(data / "first-run.txt"), 0) << readAll(data / "first-run.txt");

    // The player's own folder, holding a store they may only read, as after a copy from a backup.
    const fs::path store = data / "settings.sqlite";
    ASSERT_TRUE(fs::exists(store));
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readAll(store);

    EXPECT_EQ(run(data / "stderr.txt"), 1);
    const std::string said = readAll(data / "stderr.txt");
    EXPECT_EQ(said, "munchdash: cannot open the settings store: settings file " + store.string() +
                        " cannot be written (it is read-only for this user)\n");
    EXPECT_EQ(readAll(store), before);
}

}  // namespace
