/*
 * Turns a vertex and a fragment source into a linked GL program. build() first asks the cache for
 * a ready program and otherwise compiles both stages, links them and offers the result to the
 * cache. Each failure path frees the GL objects made so far, leaves a message in the error string
 * and returns null.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/ProgramBinaryCache.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

std::string infoLog(GLuint id, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the terminating null and is 0 when there is no log. At least one byte is
    // allocated, and the trim below removes the terminator, so a missing log becomes an empty
    // string.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(id, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(id, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

GLuint compile(GLenum stage, const char* source, std::string& error) {
    const GLuint id = glCreateShader(stage);
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it has to be read before the delete.
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + infoLog(id, false);
        glDeleteShader(id);
        return 0;
    }
    return id;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error,
                                            const ProgramBinaryCache* cache) {
    if (cache != nullptr) {
        // A hit returns before any shader is compiled; 0 falls through to a full build.
        if (const GLuint kept = cache->load(vertexSource, fragmentSource); kept != 0) {
            return std::unique_ptr<GlProgram>(new GlProgram(kept));
        }
    }
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) return nullptr;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    const bool keeping = cache != nullptr && cache->usable();
    // The hint takes effect at the next link, so it must be set before glLinkProgram.
    if (keeping) glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id);
    // An attached shader outlives its deletion, and with it the driver's compiled form of the
    // source; the linked program needs neither.
    glDetachShader(id, vs);
    glDetachShader(id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + infoLog(id, true);
        glDeleteProgram(id);
        return nullptr;
    }
    if (keeping) cache->keep(id, vertexSource, fragmentSource);
    return std::unique_ptr<GlProgram>(new GlProgram(id));
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

// GLM stores matrices by column, as GL expects, hence no transposing.
void GlProgram::set(GLint loc, const glm::mat3& m) const { glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

void GlProgram::set(GLint loc, const glm::mat4& m) const { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine
