/*
 * Checks that linked GL programs are kept as files and loaded back, and that a damaged file costs
 * no more than a rebuild. The fixture opens a hidden window for a GL context and points the cache
 * at a folder inside a temporary directory. Tests build a program through the cache, which stores
 * it, then call load directly to see whether the stored copy is accepted. Damaged files are
 * written over the stored one to force the way back to the sources.
 */
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include "engine/render/GameWindow.h"
#include "engine/render/GlProgram.h"
#include "engine/render/ProgramBinaryCache.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform vec2 uOffset;
void main() { gl_Position = vec4(aPosition + uOffset, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";
constexpr const char* kOtherFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Created on first use and shared by the tests of this program, so the display is not started
// again for each one.
XvfbDisplay& display() {
    static XvfbDisplay d;
    return d;
}

bool linked(GLuint program) {
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

std::vector<fs::path> keptFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    return files;
}

class ProgramBinaryCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display().ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
        std::string error;
        window_ = engine::GameWindow::open({.size = {64, 64}, .hidden = true, .vsync = false}, error);
        ASSERT_NE(window_, nullptr) << error;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        // Without a binary format nothing could be stored, so the tests would fail for a reason
        // outside the cache. A skip in SetUp also keeps the test body from running.
        if (formats <= 0) GTEST_SKIP() << "the GL driver keeps no program binaries";
    }

    // Builds the test's program through the cache; true when it linked.
    bool build(const engine::ProgramBinaryCache& cache) {
        std::string error;
        const auto program = engine::GlProgram::build(kVertex, kFragment, error, &cache);
        EXPECT_TRUE(error.empty()) << error;
        // Both uniforms are used by the sources, so a location of -1 would mean that the loaded
        // program is not the one asked for.
        return program != nullptr && program->location("uColor") != -1 && program->location("uOffset") != -1;
    }

    TempDir dir_;
    // Initialized from dir_, so it has to be declared after it. The fixture only names this folder
    // and does not create it.
    fs::path folder_ = dir_.path() / "programs";
    std::unique_ptr<engine::GameWindow> window_;
};

TEST_F(ProgramBinaryCacheTest, AProgramBuiltOnceIsLoadedBackLinkedAndOnlyForItsOwnSources) {
    const engine::ProgramBinaryCache cache(folder_);
    EXPECT_EQ(cache.load(kVertex, kFragment), 0U);
    ASSERT_TRUE(build(cache));
    ASSERT_EQ(keptFiles(folder_).size(), 1U);

    // load hands over a raw GL program, which the caller has to delete.
    const GLuint kept = cache.load(kVertex, kFragment);
    ASSERT_NE(kept, 0U);
    EXPECT_TRUE(linked(kept));
    EXPECT_NE(glGetUniformLocation(kept, "uColor"), -1);
    glDeleteProgram(kept);
    EXPECT_EQ(cache.load(kVertex, kOtherFragment), 0U);
    // Built again, the program comes from the folder and is kept once.
    EXPECT_TRUE(build(cache));
    EXPECT_EQ(keptFiles(folder_).size(), 1U);
}

// Whatever lies under a kept program's name, the program still builds from its sources; a file
// the driver refuses is written anew.
TEST_F(ProgramBinaryCacheTest, AFileTheDriverRefusesIsBuiltFromTheSourcesAndKeptAnew) {
    const engine::ProgramBinaryCache cache(folder_);
    ASSERT_TRUE(build(cache));
    const fs::path file = keptFiles(folder_).at(0);
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The cuts below need this length: substr throws when its start lies past the end, and the
    // shortened copy drops 17 bytes.
    ASSERT_GT(good.size(), 64U);
    struct Case {
        const char* what;
        std::string bytes;
        bool folder;
        bool writtenAnew;
    };
    std::string flipped = good;
    // XOR with a value other than zero always changes the byte, whatever the driver wrote there.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    const std::vector<Case> cases = {
        {"empty", "", false, true},
        {"the tag alone", good.substr(0, 20), false, true},
        {"another tag", "not a program\n" + good.substr(20), false, true},
        {"a byte changed in the binary", flipped, false, true},
        {"cut short", good.substr(0, good.size() - 17), false, true},
        {"larger than a kept file can be", std::string(engine::ProgramBinaryCache::kFileLimit + 1, 'x'), false, true},
        {"a folder", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away whatever the previous case left, be it a file or a folder, before the next
        // content goes in.
        fs::remove_all(file);
        if (c.folder) {
            fs::create_directory(file);
        } else {
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before load reads them.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        }
        EXPECT_EQ(cache.load(kVertex, kFragment), 0U);
        EXPECT_TRUE(build(cache));
        const GLuint again = cache.load(kVertex, kFragment);
        // After the rebuild the file loads again, except where a folder occupies the name: the
        // program still builds, but nothing can be stored there.
        EXPECT_EQ(again != 0, c.writtenAnew);
        if (again != 0) glDeleteProgram(again);
    }
}

TEST_F(ProgramBinaryCacheTest, WithoutAFolderNothingIsKept) {
    // An empty path turns the cache off: building works as usual and load finds nothing.
    const engine::ProgramBinaryCache cache({});
    EXPECT_FALSE(cache.usable());
    EXPECT_TRUE(build(cache));
    EXPECT_EQ(cache.load(kVertex, kFragment), 0U);
    EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
