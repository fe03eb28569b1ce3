#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

class ProgramBinaryCache;

// A linked GLSL program; needs a current GL context for its whole life.
class GlProgram {
public:
    // Null with the compiler's or linker's message in `error` when a stage fails. With `cache`,
    // a program kept there for these sources is loaded instead, and one built is kept.
    static std::unique_ptr<GlProgram> build(const char* vertexSource, const char* fragmentSource, std::string& error,
                                            const ProgramBinaryCache* cache = nullptr);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    // -1 for a name the program does not use; setting -1 is a no-op in GL.
    GLint location(const char* name) const { return glGetUniformLocation(id_, name); }

    void set(GLint loc, float v) const { glUniform1f(loc, v); }
    void set(GLint loc, int v) const { glUniform1i(loc, v); }
    void set(GLint loc, glm::vec2 v) const { glUniform2f(loc, v.x, v.y); }
    void set(GLint loc, glm::vec3 v) const { glUniform3f(loc, v.x, v.y, v.z); }
    void set(GLint loc, glm::vec4 v) const { glUniform4f(loc, v.x, v.y, v.z, v.w); }
    void set(GLint loc, const glm::mat3& m) const;
    void set(GLint loc, const glm::mat4& m) const;

private:
    explicit GlProgram(GLuint id) : id_(id) {}

    GLuint id_;
};

}  // namespace engine
