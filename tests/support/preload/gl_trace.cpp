// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): records every
// texture, framebuffer and renderbuffer deletion, and whether a GL context was current
// at that moment, one line per call appended to $MSAA_CUBE_GL_TRACE_FILE:
//
//   glDeleteFramebuffers n=1 ids=2 context=yes
//
// With MSAA_CUBE_GL_TRACE_FRAMES set it also records the end of every frame and every
// read-back, with an FNV-1a hash of the pixels read (their bytes row by row, bottom row
// first, without the padding GL_PACK_ALIGNMENT adds), so that a test can tell which frame
// a picture was taken of:
//
//   glXSwapBuffers context=yes
//   glReadPixels 0,0 800x600 GL_RGB fnv1a=5d1ba2f1a8e2c41e context=yes
//
// glDeleteTextures is a libGL export and is interposed directly. The other two are
// extension functions that the program obtains through the toolkit's lookup, which asks
// libGL's glXGetProcAddressARB (or glXGetProcAddress): those are interposed and hand
// back a recording wrapper for the two names.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using DeleteFunction = void (*)(GLsizei, const GLuint*);
using LookupFunction = __GLXextFuncPtr (*)(const GLubyte*);
using CurrentContextFunction = GLXContext (*)();

DeleteFunction realDeleteFramebuffers = nullptr;
DeleteFunction realDeleteRenderbuffers = nullptr;

template <typename Function>
Function nextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool contextIsCurrent() {
  static const auto getCurrentContext =
      nextDefinition<CurrentContextFunction>("glXGetCurrentContext");
  return getCurrentContext != nullptr && getCurrentContext() != nullptr;
}

constexpr std::size_t lineSize = 512;

// Ends the line begun in `line` (`length` characters of lineSize) and appends it. The
// process may be exiting: the file is opened, written and closed on every call.
void appendLine(char* line, int length) {
  const char* path = std::getenv("MSAA_CUBE_GL_TRACE_FILE");
  if (path == nullptr) return;
  length += std::snprintf(line + length, lineSize - static_cast<std::size_t>(length),
                          " context=%s\n", contextIsCurrent() ? "yes" : "no");
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(length));
  close(fd);
}

void record(const char* name, GLsizei count, const GLuint* ids) {
  char line[lineSize];
  int length = std::snprintf(line, sizeof line, "%s n=%d ids=", name, static_cast<int>(count));
  for (GLsizei i = 0; i < count && ids != nullptr && length < 400; ++i) {
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            i == 0 ? "%u" : ",%u", ids[i]);
  }
  appendLine(line, length);
}

bool tracingFrames() { return std::getenv("MSAA_CUBE_GL_TRACE_FRAMES") != nullptr; }

// Of the bytes of an 8-bit RGB or RGBA read-back; 0 for any other kind.
std::uint64_t pixelHash(GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void* pixels) {
  const std::size_t channels = format == GL_RGB ? 3 : format == GL_RGBA ? 4 : 0;
  if (channels == 0 || type != GL_UNSIGNED_BYTE || pixels == nullptr) return 0;
  using GetIntegerFunction = void (*)(GLenum, GLint*);
  static const auto getInteger = nextDefinition<GetIntegerFunction>("glGetIntegerv");
  GLint alignment = 4;
  if (getInteger != nullptr) getInteger(GL_PACK_ALIGNMENT, &alignment);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto* bytes = static_cast<const unsigned char*>(pixels);
  for (GLsizei row = 0; row < height; ++row) {
    for (std::size_t index = 0; index < rowBytes; ++index) {
      hash = (hash ^ bytes[row * stride + index]) * 0x100000001b3u;
    }
  }
  return hash;
}

void tracedDeleteFramebuffers(GLsizei count, const GLuint* ids) {
  record("glDeleteFramebuffers", count, ids);
  if (realDeleteFramebuffers != nullptr) realDeleteFramebuffers(count, ids);
}

void tracedDeleteRenderbuffers(GLsizei count, const GLuint* ids) {
  record("glDeleteRenderbuffers", count, ids);
  if (realDeleteRenderbuffers != nullptr) realDeleteRenderbuffers(count, ids);
}

struct Wrapper {
  const char* name;
  DeleteFunction* real;
  DeleteFunction traced;
};

constexpr Wrapper wrappers[] = {
    {"glDeleteFramebuffers", &realDeleteFramebuffers, tracedDeleteFramebuffers},
    {"glDeleteRenderbuffers", &realDeleteRenderbuffers, tracedDeleteRenderbuffers},
};

__GLXextFuncPtr lookUp(const char* realLookupName, const GLubyte* name) {
  const auto realLookup = nextDefinition<LookupFunction>(realLookupName);
  if (realLookup == nullptr) return nullptr;
  const __GLXextFuncPtr found = realLookup(name);
  if (found == nullptr || name == nullptr) return found;
  for (const Wrapper& wrapper : wrappers) {
    if (std::strcmp(reinterpret_cast<const char*>(name), wrapper.name) != 0) continue;
    *wrapper.real = reinterpret_cast<DeleteFunction>(found);
    return reinterpret_cast<__GLXextFuncPtr>(wrapper.traced);
  }
  return found;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glDeleteTextures(GLsizei count, const GLuint* ids) {
  static const auto real = nextDefinition<DeleteFunction>("glDeleteTextures");
  record("glDeleteTextures", count, ids);
  if (real != nullptr) real(count, ids);
}

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using SwapFunction = void (*)(Display*, GLXDrawable);
  static const auto real = nextDefinition<SwapFunction>("glXSwapBuffers");
  if (tracingFrames()) {
    char line[lineSize];
    appendLine(line, std::snprintf(line, sizeof line, "glXSwapBuffers"));
  }
  if (real != nullptr) real(display, drawable);
}

__attribute__((visibility("default"))) void glReadPixels(GLint x, GLint y, GLsizei width,
                                                         GLsizei height, GLenum format, GLenum type,
                                                         void* pixels) {
  using ReadFunction = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  static const auto real = nextDefinition<ReadFunction>("glReadPixels");
  if (real != nullptr) real(x, y, width, height, format, type, pixels);
  if (!tracingFrames()) return;
  char line[lineSize];
  const char* formatName = format == GL_RGB ? "GL_RGB" : format == GL_RGBA ? "GL_RGBA" : "other";
  appendLine(line, std::snprintf(line, sizeof line, "glReadPixels %d,%d %dx%d %s fnv1a=%016llx", x,
                                 y, width, height, formatName,
                                 static_cast<unsigned long long>(
                                     pixelHash(width, height, format, type, pixels))));
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return lookUp("glXGetProcAddressARB", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return lookUp("glXGetProcAddress", name);
}

}  // extern "C"
