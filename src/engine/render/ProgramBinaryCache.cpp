/*
 * Stores linked GL programs on disk and restores them in a later run. The constructor settles
 * whether anything is kept, and load() and keep() both test that first. They share fileFor(), so
 * the same driver and sources lead to the same file. Failures are silent: load() returns 0 and
 * keep() just returns, so the caller must be able to build from the sources.
 */
#include "engine/render/ProgramBinaryCache.h"

#include "engine/platform/Fnv1a.h"
#include "engine/platform/RegularFile.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// A kept file: this tag, the binary's format, then the binary as the driver gave it.
constexpr std::string_view kTag = "munchdash program 1\n";

std::string glString(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s != nullptr ? s : "";
}

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::filesystem::path folder) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Returning here leaves folder_ empty, which is what usable() tests.
    if (folder.empty() || formats <= 0) return;
    folder_ = std::move(folder);
    driver_ = glString(GL_RENDERER) + '\n' + glString(GL_VERSION);
}

std::filesystem::path ProgramBinaryCache::fileFor(const char* vertexSource, const char* fragmentSource) const {
    // Each hash seeds the next. The zero bytes mark where one text ends: without them "ab" + "c"
    // and "a" + "bc" would get the same name. The explicit length of 1 matters, as a view of "\0"
    // without it would be empty.
    std::uint64_t h = fnv1a64(driver_);
    h = fnv1a64(std::string_view("\0", 1), h);
    h = fnv1a64(vertexSource, h);
    h = fnv1a64(std::string_view("\0", 1), h);
    h = fnv1a64(fragmentSource, h);
    return folder_ / fmt::format("{:016x}.bin", h);
}

GLuint ProgramBinaryCache::load(const char* vertexSource, const char* fragmentSource) const {
    if (!usable()) return 0;
    std::string bytes;
    std::string error;
    if (!readRegularFile(fileFor(vertexSource, fragmentSource), bytes, error, kFileLimit)) return 0;
    GLenum format = 0;
    // At least one byte must follow the header: with a 20-byte tag and a 4-byte format, a file of
    // 24 bytes is refused and one of 25 goes on to the driver.
    if (bytes.size() <= kTag.size() + sizeof format || std::string_view(bytes).substr(0, kTag.size()) != kTag) return 0;
    std::memcpy(&format, bytes.data() + kTag.size(), sizeof format);
    const std::size_t offset = kTag.size() + sizeof format;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, format, bytes.data() + offset, static_cast<GLsizei>(bytes.size() - offset));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // From here the caller owns the program; a refused one is deleted below.
    if (linked == GL_TRUE) return program;
    glDeleteProgram(program);
    return 0;
}

void ProgramBinaryCache::keep(GLuint program, const char* vertexSource, const char* fragmentSource) const {
    if (!usable()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // Leaves room for the header, so that a file written here stays within the limit load() reads
    // with.
    if (length <= 0 || static_cast<std::size_t>(length) > kFileLimit - kTag.size() - sizeof(GLenum)) return;
    std::string binary(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    binary.resize(static_cast<std::size_t>(written));
    std::error_code ec;
    // A failure here is not checked, because opening the part file then fails and the flush test
    // below catches it.
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = fileFor(vertexSource, fragmentSource);
    // Written aside and renamed over: a start that stops half-way, or another one keeping the same
    // program at the same moment, leaves no half file under the name.
    const std::filesystem::path part = file.string() + fmt::format(".{}.part", ::getpid());
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(kTag.data(), static_cast<std::streamsize>(kTag.size()));
        out.write(reinterpret_cast<const char*>(&format), sizeof format);
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        // Stream errors stick, so this one test also covers the open and the three writes.
        if (!out.flush()) {
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace engine
