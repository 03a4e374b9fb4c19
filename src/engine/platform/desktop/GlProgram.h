#pragma once
// A linked GL shader program. Sources are written once for GL 3.3 core and GLES 3.0 /
// WebGL2; only the #version line differs per target.
#include "engine/platform/desktop/GlApi.h"

#include <string>
#include <unordered_map>

namespace kv {

struct Matrix4x4;
struct Vector3;
struct Color;

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // The #version line (and default precision) for the running context.
    static std::string VersionHeader();
    // `defines` go after the #version line of both stages, to compile variants of one source.
    bool build(const char* vertexBody, const char* fragmentBody, std::string& error, const std::string& defines = "");
    void use() const { glUseProgram(program_); }
    GLint location(const char* name);

    void set(const char* name, int v) { glUniform1i(location(name), v); }
    void set(const char* name, float v) { glUniform1f(location(name), v); }
    void set(const char* name, const Matrix4x4& m);
    void set(const char* name, Vector3 v);
    void set(const char* name, Color c);
    void set2(const char* name, float x, float y) { glUniform2f(location(name), x, y); }
    void set4(const char* name, float x, float y, float z, float w) { glUniform4f(location(name), x, y, z, w); }

private:
    GLuint program_ = 0;
    // By the name's address: callers pass string literals, so a look-up each draw neither
    // hashes the text nor makes a string (the same text at another address only adds an entry).
    std::unordered_map<const char*, GLint> locations_;
};

}  // namespace kv
