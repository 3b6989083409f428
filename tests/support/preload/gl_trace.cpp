// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): records every
// texture, framebuffer and renderbuffer deletion, and whether a GL context was current
// at that moment, one line per call appended to $MSAA_CUBE_GL_TRACE_FILE:
//
//   glDeleteFramebuffers n=1 ids=2 context=yes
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

// The process may be exiting: the file is opened, written and closed on every call.
void record(const char* name, GLsizei count, const GLuint* ids) {
  const char* path = std::getenv("MSAA_CUBE_GL_TRACE_FILE");
  if (path == nullptr) return;
  char line[512];
  int length = std::snprintf(line, sizeof line, "%s n=%d ids=", name, static_cast<int>(count));
  for (GLsizei i = 0; i < count && ids != nullptr && length < 400; ++i) {
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            i == 0 ? "%u" : ",%u", ids[i]);
  }
  length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                          " context=%s\n", contextIsCurrent() ? "yes" : "no");
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(length));
  close(fd);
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

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return lookUp("glXGetProcAddressARB", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return lookUp("glXGetProcAddress", name);
}

}  // extern "C"
