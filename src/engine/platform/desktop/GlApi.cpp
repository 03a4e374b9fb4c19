/*
 * Puts ordinary GL functions on top of pointers fetched at run time, so the program can start
 * before libepoxy is opened. One macro list names the functions; it supplies both the members of a
 * single static table and the look-ups that fill it. LoadGl fills the table and fails at the first
 * name it cannot find. After that, each extern "C" function forwards its arguments unchanged
 * through the table member of the same name. The table starts out null, so LoadGl has to succeed
 * before GlIsDesktop or a GL function is called.
 */
#include "engine/platform/desktop/GlApi.h"

#include <string>

#include "engine/platform/loader/SharedLibrary.h"

// Every GL function the window platform and the renderer call. Each one is defined below
// under its own name, so the renderer reads as plain GL; a new call fails to link until it
// is added here.
#define KV_GL_FUNCTIONS(X)                                                                                      \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)            \
    X(glBindTexture) X(glBindVertexArray) X(glBlendFunc) X(glBlitFramebuffer) X(glBufferData)                  \
    X(glBufferSubData) X(glClear) X(glClearColor) X(glCompileShader) X(glCreateProgram) X(glCreateShader)      \
    X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers)      \
    X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDisable)  \
    X(glDrawArrays) X(glDrawElements) X(glEnable) X(glEnableVertexAttribArray) X(glFlush)                      \
    X(glFramebufferRenderbuffer) X(glFrontFace) X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers)    \
    X(glGenTextures) X(glGenVertexArrays) X(glGenerateMipmap) X(glGetIntegerv) X(glGetProgramInfoLog)         \
    X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation)           \
    X(glLinkProgram) X(glPixelStorei) X(glReadPixels) X(glRenderbufferStorage)                                 \
    X(glRenderbufferStorageMultisample) X(glScissor) X(glShaderSource) X(glTexImage2D) X(glTexParameteri)     \
    X(glUniform1f) X(glUniform1i) X(glUniform2f) X(glUniform3f) X(glUniform4f) X(glUniformMatrix4fv)          \
    X(glUseProgram) X(glVertexAttribPointer) X(glViewport)

namespace {

// The list becomes members that carry the GL functions' own names, which is how both KV_FIND_GL
// and the forwarding functions can reach them as gl.name.
struct Functions {
    KV_GL_FUNCTIONS(KV_ENTRY_POINT)
    int (*isDesktop)() = nullptr;
};
// Static storage makes all its pointers null until LoadGl fills them in.
Functions gl;
// Handed to LoadOnce along with the library's name; it sits beside the table because both belong
// to the same one-time load.
bool loaded = false;

// libepoxy's entry points are pointers of its own that find the context's function on their
// first call; a copy of one taken before then still calls through its finder.
template <class Function>
bool Find(kv::SharedLibrary& epoxy, const char* name, Function& entry)
{
    // The library's symbol is a variable that holds a function pointer, so the look-up yields the
    // address of that variable: one level of indirection more than for a plain function.
    Function* pointer = nullptr;
    // The prefix is added here, so glClear is looked up as epoxy_glClear. The temporary string
    // lives until the whole condition is evaluated, which is long enough for the call.
    if (!epoxy.find((std::string("epoxy_") + name).c_str(), pointer)) return false;
    entry = *pointer;
    // A symbol that exists but holds null counts as missing too, so the load fails instead of a
    // later GL call crashing.
    return entry != nullptr;
}

}  // namespace

// libepoxy is opened with the first window rather than at start, as SDL2 is.
bool kv::LoadGl(std::string& error)
{
// Turns a listed name into one more && term: #name gives the text to look up, gl.name the member
// to fill. The word epoxy in it is the lambda's parameter, so the macro only works inside that
// lambda.
#define KV_FIND_GL(name) &&Find(epoxy, #name, gl.name)
    return LoadOnce(loaded, "libepoxy.so.0",
                    [](SharedLibrary& epoxy) {
                        // epoxy_is_desktop_gl is a real function and is found directly, without
                        // Find's extra step. The list then continues the same expression with &&
                        // Find(epoxy, "glActiveTexture", gl.glActiveTexture) and so on. The first
                        // failure ends the chain and leaves the later members unfilled.
                        return epoxy.find("epoxy_is_desktop_gl", gl.isDesktop) KV_GL_FUNCTIONS(KV_FIND_GL);
                    },
                    error);
#undef KV_FIND_GL
}

// Asks about the context that is current, so besides a successful LoadGl it needs one to be
// current on this thread.
bool kv::GlIsDesktop() { return gl.isDesktop(); }

extern "C" {

// Inside the body, gl.glActiveTexture names the table's member and not this function, so nothing
// recurses. The C linkage has to match the GL header's declarations; the functions below follow
// the same pattern.
void glActiveTexture(GLenum texture) { gl.glActiveTexture(texture); }
void glAttachShader(GLuint program, GLuint shader) { gl.glAttachShader(program, shader); }
void glBindBuffer(GLenum target, GLuint buffer) { gl.glBindBuffer(target, buffer); }
void glBindFramebuffer(GLenum target, GLuint framebuffer) { gl.glBindFramebuffer(target, framebuffer); }
void glBindRenderbuffer(GLenum target, GLuint renderbuffer) { gl.glBindRenderbuffer(target, renderbuffer); }
void glBindTexture(GLenum target, GLuint texture) { gl.glBindTexture(target, texture); }
void glBindVertexArray(GLuint array) { gl.glBindVertexArray(array); }
void glBlendFunc(GLenum sfactor, GLenum dfactor) { gl.glBlendFunc(sfactor, dfactor); }
// The source is the read framebuffer and the destination the draw framebuffer. They are separate
// bindings, which lets the renderer stretch its scene target into the caller's framebuffer.
void glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)
{
    gl.glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}
// data may be null: storage is then reserved without being filled, as the renderer does for its
// sprite buffers before writing them through glBufferSubData.
void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    gl.glBufferData(target, size, data, usage);
}
void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    gl.glBufferSubData(target, offset, size, data);
}
void glClear(GLbitfield mask) { gl.glClear(mask); }
void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) { gl.glClearColor(red, green, blue, alpha); }
void glCompileShader(GLuint shader) { gl.glCompileShader(shader); }
GLuint glCreateProgram() { return gl.glCreateProgram(); }
GLuint glCreateShader(GLenum type) { return gl.glCreateShader(type); }
void glCullFace(GLenum mode) { gl.glCullFace(mode); }
void glDeleteBuffers(GLsizei n, const GLuint* buffers) { gl.glDeleteBuffers(n, buffers); }
void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) { gl.glDeleteFramebuffers(n, framebuffers); }
void glDeleteProgram(GLuint program) { gl.glDeleteProgram(program); }
void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) { gl.glDeleteRenderbuffers(n, renderbuffers); }
void glDeleteShader(GLuint shader) { gl.glDeleteShader(shader); }
void glDeleteTextures(GLsizei n, const GLuint* textures) { gl.glDeleteTextures(n, textures); }
void glDeleteVertexArrays(GLsizei n, const GLuint* arrays) { gl.glDeleteVertexArrays(n, arrays); }
void glDepthFunc(GLenum func) { gl.glDepthFunc(func); }
// The mask governs glClear as well as drawing, so it must be on when the depth buffer is cleared.
void glDepthMask(GLboolean flag) { gl.glDepthMask(flag); }
void glDisable(GLenum cap) { gl.glDisable(cap); }
void glDrawArrays(GLenum mode, GLint first, GLsizei count) { gl.glDrawArrays(mode, first, count); }
// With an element buffer bound, indices is a byte offset in the form of a pointer. It is passed on
// and must not be dereferenced here.
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    gl.glDrawElements(mode, count, type, indices);
}
void glEnable(GLenum cap) { gl.glEnable(cap); }
void glEnableVertexAttribArray(GLuint index) { gl.glEnableVertexAttribArray(index); }
// Hands queued commands over without waiting for them to finish, unlike a full finish.
void glFlush() { gl.glFlush(); }
void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    gl.glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}
void glFrontFace(GLenum mode) { gl.glFrontFace(mode); }
void glGenBuffers(GLsizei n, GLuint* buffers) { gl.glGenBuffers(n, buffers); }
void glGenFramebuffers(GLsizei n, GLuint* framebuffers) { gl.glGenFramebuffers(n, framebuffers); }
void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) { gl.glGenRenderbuffers(n, renderbuffers); }
void glGenTextures(GLsizei n, GLuint* textures) { gl.glGenTextures(n, textures); }
void glGenVertexArrays(GLsizei n, GLuint* arrays) { gl.glGenVertexArrays(n, arrays); }
void glGenerateMipmap(GLenum target) { gl.glGenerateMipmap(target); }
void glGetIntegerv(GLenum pname, GLint* data) { gl.glGetIntegerv(pname, data); }
void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    gl.glGetProgramInfoLog(program, bufSize, length, infoLog);
}
void glGetProgramiv(GLuint program, GLenum pname, GLint* params) { gl.glGetProgramiv(program, pname, params); }
void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    gl.glGetShaderInfoLog(shader, bufSize, length, infoLog);
}
void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) { gl.glGetShaderiv(shader, pname, params); }
const GLubyte* glGetString(GLenum name) { return gl.glGetString(name); }
// Gives -1 for a name the linked program does not use. The glUniform calls ignore location -1, so
// callers need no check.
GLint glGetUniformLocation(GLuint program, const GLchar* name) { return gl.glGetUniformLocation(program, name); }
void glLinkProgram(GLuint program) { gl.glLinkProgram(program); }
// The setting stays in the context until it is changed, so the renderer's uploads set the
// alignment they need beforehand.
void glPixelStorei(GLenum pname, GLint param) { gl.glPixelStorei(pname, param); }
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    gl.glReadPixels(x, y, width, height, format, type, pixels);
}
void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    gl.glRenderbufferStorage(target, internalformat, width, height);
}
void glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height)
{
    gl.glRenderbufferStorageMultisample(target, samples, internalformat, width, height);
}
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) { gl.glScissor(x, y, width, height); }
// A null length means that the strings end at their zero byte, which GlProgram relies on.
void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)
{
    gl.glShaderSource(shader, count, string, length);
}
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
{
    gl.glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) { gl.glTexParameteri(target, pname, param); }
void glUniform1f(GLint location, GLfloat v0) { gl.glUniform1f(location, v0); }
void glUniform1i(GLint location, GLint v0) { gl.glUniform1i(location, v0); }
void glUniform2f(GLint location, GLfloat v0, GLfloat v1) { gl.glUniform2f(location, v0, v1); }
void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) { gl.glUniform3f(location, v0, v1, v2); }
void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
{
    gl.glUniform4f(location, v0, v1, v2, v3);
}
void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    gl.glUniformMatrix4fv(location, count, transpose, value);
}
void glUseProgram(GLuint program) { gl.glUseProgram(program); }
// pointer is a byte offset into the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
// the vertex buffer has to be bound first.
void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)
{
    gl.glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) { gl.glViewport(x, y, width, height); }

}  // extern "C"
