#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Linked programs kept in a folder as the driver's own binaries, named by the driver and the
// sources. Loading one back skips the GLSL front end, which on Mesa's software renderer takes
// some 10 ms at a start's first program even when Mesa's shader cache knows the sources. A binary
// the driver refuses (a new driver, a damaged file) is built from the sources again and kept anew;
// losing the folder costs one start's compiling. Needs a current GL context for its whole life.
class ProgramBinaryCache {
public:
    // Nothing is kept with an empty `folder` or where the driver offers no binary format.
    explicit ProgramBinaryCache(std::filesystem::path folder);

    // The program kept for these sources, linked; 0 when none is kept or the driver refuses it.
    GLuint load(const char* vertexSource, const char* fragmentSource) const;
    // Keeps the linked program `program` for these sources. What cannot be written is let go: the
    // next start builds the program from its sources again.
    void keep(GLuint program, const char* vertexSource, const char* fragmentSource) const;
    // Whether programs are kept at all; a program built to be kept is linked retrievable.
    bool usable() const { return !folder_.empty(); }

    // A kept binary is a few kilobytes; a file far larger is not one.
    static constexpr std::size_t kFileLimit = std::size_t{4} << 20;

private:
    std::filesystem::path fileFor(const char* vertexSource, const char* fragmentSource) const;

    std::filesystem::path folder_;  // empty when nothing is kept
    std::string driver_;            // the renderer and version strings, part of every name
};

}  // namespace engine
