/*
 * Checks that FontLocator::find returns the preferred file when it exists, and otherwise the same
 * answer as a search by pattern alone.
 */
#include "engine/render/FontLocator.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(FontLocator, TakesTheUsualFileWhenItIsThereAndAsksFontconfigOtherwise) {
    TempDir dir;
    const auto file = dir.path() / "Usual.ttf";
    // This is not a real font, so the file must be accepted without its contents being parsed.
    std::ofstream(file) << "a font";
    // Which file this gives depends on the machine, so it is looked up and used as the expected
    // answer below.
    const std::filesystem::path picked = FontLocator::find("DejaVu Sans:bold");
    ASSERT_FALSE(picked.empty());

    EXPECT_EQ(FontLocator::find(file, "DejaVu Sans:bold"), file);
    EXPECT_EQ(FontLocator::find(dir.path() / "Missing.ttf", "DejaVu Sans:bold"), picked);
    EXPECT_EQ(FontLocator::find(dir.path(), "DejaVu Sans:bold"), picked);  // a folder is no font file
}

}  // namespace
}  // namespace engine
