/*
 * Loads the system's maths library at run time, looks up functions in it by name, and checks the
 * error text left when a function or a library is not there.
 */
#include "engine/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using Cosine = double (*)(double);

TEST(SharedLibrary, LoadsALibraryAndNamesWhatIsMissing) {
    std::string error;
    void* libm = SharedLibrary::open("libm.so.6", error);
    ASSERT_NE(libm, nullptr) << error;
    Cosine cosine = nullptr;
    ASSERT_TRUE(SharedLibrary::resolve(libm, "libm.so.6", "cos", cosine, error));
    // The right answer from a real call shows that the address found is the function asked for.
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(error.empty());

    Cosine missing = nullptr;
    EXPECT_FALSE(SharedLibrary::resolve(libm, "libm.so.6", "no_such_call", missing, error));
    // The second failure must leave the first message in place, so a caller can look up several
    // names and read the error once.
    EXPECT_FALSE(SharedLibrary::resolve(libm, "libm.so.6", "nor_this_one", missing, error));
    EXPECT_EQ(error, "libm.so.6 has no no_such_call");  // the first one missing

    // Emptied so that the text checked below can only come from open.
    error.clear();
    EXPECT_EQ(SharedLibrary::open("libmunchdash-no-such-library.so.1", error), nullptr);
    EXPECT_NE(error.find("cannot load libmunchdash-no-such-library.so.1"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
