// The GL functions past 1.1 that the tests call by name, as Linux's libGL exports them:
// Windows' opengl32 has only GL 1.1, so each one here forwards to the function that
// the program's lookup (wglGetProcAddress) finds in the current context on its first call.
// The program itself reaches them only through its own entry-point table.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <windows.h>

#include "platform/proc_address.h"

// Defines the OpenGL functions that the test helpers link against, one forwarder for each use of
// the macro. The function's name serves three times: as the definition, as the string looked up,
// and through decltype as the pointer's type, so the cast follows the declared signature. The
// pointer is a function-local static, looked up once and kept for the rest of the process, so the
// first call to each function needs the GL context already current. Parameters and arguments come
// in their own parentheses, which keep their commas from splitting the macro's arguments; (target)
// thus turns into "return forward (target);".
#define MSAA_CUBE_FORWARD(result, name, parameters, arguments)                 \
  result APIENTRY name parameters {                                            \
    static const auto forward =                                                \
        reinterpret_cast<decltype(&name)>(platform::lookUpProcAddress(#name)); \
    return forward arguments;                                                  \
  }

extern "C" {

// The return type and parameter types must match the prototype in glext.h, or the definition
// conflicts with it. The second list must repeat the names in the same order: target and
// framebuffer are both unsigned integers, so the compiler would accept them swapped.
MSAA_CUBE_FORWARD(void, glBindFramebuffer, (GLenum target, GLuint framebuffer),
                  (target, framebuffer))
MSAA_CUBE_FORWARD(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer),
                  (target, renderbuffer))
MSAA_CUBE_FORWARD(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
MSAA_CUBE_FORWARD(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers),
                  (n, framebuffers))
MSAA_CUBE_FORWARD(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers),
                  (n, renderbuffers))
MSAA_CUBE_FORWARD(void, glFramebufferRenderbuffer,
                  (GLenum target, GLenum attachment, GLenum renderbufferTarget,
                   GLuint renderbuffer),
                  (target, attachment, renderbufferTarget, renderbuffer))
MSAA_CUBE_FORWARD(void, glFramebufferTexture2D,
                  (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                   GLint level),
                  (target, attachment, textureTarget, texture, level))
MSAA_CUBE_FORWARD(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
MSAA_CUBE_FORWARD(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
MSAA_CUBE_FORWARD(void, glGetFramebufferAttachmentParameteriv,
                  (GLenum target, GLenum attachment, GLenum name, GLint* values),
                  (target, attachment, name, values))
MSAA_CUBE_FORWARD(void, glGetRenderbufferParameteriv, (GLenum target, GLenum name, GLint* values),
                  (target, name, values))
MSAA_CUBE_FORWARD(const GLubyte*, glGetStringi, (GLenum name, GLuint index), (name, index))
MSAA_CUBE_FORWARD(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
MSAA_CUBE_FORWARD(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
MSAA_CUBE_FORWARD(void, glRenderbufferStorage,
                  (GLenum target, GLenum format, GLsizei width, GLsizei height),
                  (target, format, width, height))
MSAA_CUBE_FORWARD(void, glRenderbufferStorageMultisample,
                  (GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height),
                  (target, samples, format, width, height))
}
