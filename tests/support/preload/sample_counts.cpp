// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): a driver that
// offers other sample counts than llvmpipe, which grants 4 whatever is asked.
// MSAA_CUBE_SAMPLE_COUNTS lists them ("2,4,8"): GL_MAX_SAMPLES answers the largest, and a
// multisample renderbuffer reports the least of them at or above the count asked as
// the count granted. Its storage is llvmpipe's own, at the count llvmpipe takes.
//
// The program obtains the renderbuffer functions through the toolkit's lookup, which asks
// libGL's glXGetProcAddressARB (or glXGetProcAddress): those are interposed and hand back
// wrappers for those names. glGetIntegerv is a libGL export and is interposed directly.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

using LookupFunction = __GLXextFuncPtr (*)(const GLubyte*);
using GetIntegerFunction = void (*)(GLenum, GLint*);

PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC realStorage = nullptr;
PFNGLGETRENDERBUFFERPARAMETERIVPROC realParameter = nullptr;

constexpr int largestName = 4096;
GLint grantedOf[largestName] = {};

// The counts of MSAA_CUBE_SAMPLE_COUNTS, ascending as given; how many.
int listedCounts(int* counts, int capacity) {
  const char* list = std::getenv("MSAA_CUBE_SAMPLE_COUNTS");
  int count = 0;
  while (list != nullptr && *list != '\0' && count < capacity) {
    char* end = nullptr;
    counts[count++] = static_cast<int>(std::strtol(list, &end, 10));
    list = *end == ',' ? end + 1 : end;
    if (end == list && *end != '\0') break;
  }
  return count;
}

// Into `value`, which some names fill with more than one integer.
void realGetIntegers(GLenum name, GLint* value) {
  static const auto real = reinterpret_cast<GetIntegerFunction>(dlsym(RTLD_NEXT, "glGetIntegerv"));
  if (real != nullptr) real(name, value);
}

GLint realGetInteger(GLenum name) {
  GLint value = 0;
  realGetIntegers(name, &value);
  return value;
}

GLint boundRenderbuffer() { return realGetInteger(GL_RENDERBUFFER_BINDING); }

void listedStorage(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height) {
  int counts[16];
  const int count = listedCounts(counts, 16);
  GLint granted = count > 0 ? counts[count - 1] : samples;
  for (int i = count - 1; i >= 0; --i) {
    if (counts[i] >= samples) granted = counts[i];
  }
  const GLint name = boundRenderbuffer();
  if (name > 0 && name < largestName) grantedOf[name] = samples > 0 ? granted : 0;
  const GLint driverLargest = realGetInteger(GL_MAX_SAMPLES);
  realStorage(target, samples > driverLargest ? driverLargest : samples, format, width, height);
}

void listedParameter(GLenum target, GLenum name, GLint* value) {
  realParameter(target, name, value);
  const GLint bound = boundRenderbuffer();
  if (name == GL_RENDERBUFFER_SAMPLES && bound > 0 && bound<largestName&& * value> 0) {
    *value = grantedOf[bound];
  }
}

__GLXextFuncPtr lookUp(const char* realLookupName, const GLubyte* name) {
  const auto realLookup = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, realLookupName));
  if (realLookup == nullptr) return nullptr;
  const __GLXextFuncPtr found = realLookup(name);
  if (found == nullptr || name == nullptr) return found;
  const char* text = reinterpret_cast<const char*>(name);
  if (std::strcmp(text, "glRenderbufferStorageMultisample") == 0) {
    realStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(found);
    return reinterpret_cast<__GLXextFuncPtr>(listedStorage);
  }
  if (std::strcmp(text, "glGetRenderbufferParameteriv") == 0) {
    realParameter = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(found);
    return reinterpret_cast<__GLXextFuncPtr>(listedParameter);
  }
  return found;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glGetIntegerv(GLenum name, GLint* value) {
  realGetIntegers(name, value);
  int counts[16];
  const int count = listedCounts(counts, 16);
  if (name == GL_MAX_SAMPLES && count > 0) *value = counts[count - 1];
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return lookUp("glXGetProcAddressARB", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return lookUp("glXGetProcAddress", name);
}

}  // extern "C"
