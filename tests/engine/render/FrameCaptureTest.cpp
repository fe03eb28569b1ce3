/*
 * Writes plain grey frames through FrameCapture::writePng, once to a good path and then to paths
 * where the write must fail with the system's reason in the error text.
 */
#include "engine/render/FrameCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

engine::CapturedFrame grey(glm::ivec2 size) {
    engine::CapturedFrame frame;
    frame.size = size;
    // Four bytes a pixel, so a 4 by 3 frame takes 48; the alpha byte is 128 as well.
    frame.rgba.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4, 128);
    return frame;
}

TEST(FrameCapture, WritesAPngFile) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::FrameCapture::writePng(grey({4, 3}), dir.path() / "shot.png", error)) << error;
    // The PNG signature alone is 8 bytes, so a larger file holds more than that.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "shot.png"), 8U);
}

TEST(FrameCapture, AWriteTheDiskRefusesIsAnErrorWithItsReason) {
    TempDir dir;
    // /dev/full can be opened but refuses each write as if the disk were full, while the missing
    // folder already stops the file from being created.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {"/dev/full", "cannot write '/dev/full': No space left on device"},
        {dir.path() / "missing" / "shot.png", "No such file or directory"},
    };
    for (const auto& [file, message] : cases) {
        std::string error;
        EXPECT_FALSE(engine::FrameCapture::writePng(grey({64, 64}), file, error)) << file;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
