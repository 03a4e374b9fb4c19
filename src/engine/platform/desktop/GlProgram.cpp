/*
 * Compiles a vertex and a fragment body into one linked program and sets its uniforms by name.
 * build puts the version line and the caller's defines before both bodies and reports the failing
 * stage through error. Uniform setters act on the program in use, so use() has to come before
 * set().
 */
#include "engine/platform/desktop/GlProgram.h"

#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/render/Matrix4x4.h"

namespace kv {

GlProgram::~GlProgram()
{
    if (program_) glDeleteProgram(program_);
}

std::string GlProgram::VersionHeader()
{
    // precision lines are accepted by desktop GLSL too, so the bodies need no #ifdefs.
    return GlIsDesktop() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Returns 0 with error filled on failure; otherwise the caller owns the shader.
static GLuint compile(GLenum type, const std::string& source, std::string& error)
{
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one byte, so an empty log still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool GlProgram::build(const char* vertexBody, const char* fragmentBody, std::string& error, const std::string& defines)
{
    std::string header = VersionHeader() + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, header + vertexBody, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders live on until the program is deleted, so the handles can go now, whether or
    // not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

GLint GlProgram::location(const char* name)
{
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    // A -1 for an unused name is cached as well, sparing repeated queries.
    GLint loc = glGetUniformLocation(program_, name);
    locations_.emplace(name, loc);
    return loc;
}

// GL_FALSE means no transposing: the matrix must already be stored column by column.
void GlProgram::set(const char* name, const Matrix4x4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, m.m.data()); }
void GlProgram::set(const char* name, Vector3 v) { glUniform3f(location(name), v.x, v.y, v.z); }
void GlProgram::set(const char* name, Color c) { glUniform4f(location(name), c.r, c.g, c.b, c.a); }

}  // namespace kv
