// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): a driver that
// reports a wrong sample position. glGetMultisamplefv answers as the driver does, but for
// sample 1 of GL_SAMPLE_POSITION, which it reports at the pixel's centre: where the
// driver really puts it the probe has to find out by drawing.
//
// The program obtains glGetMultisamplefv through the toolkit's lookup, which asks libGL's
// glXGetProcAddressARB (or glXGetProcAddress): those are interposed and hand back the
// wrapper for that one name.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>

namespace {

using LookupFunction = __GLXextFuncPtr (*)(const GLubyte*);

PFNGLGETMULTISAMPLEFVPROC realGetMultisamplefv = nullptr;

constexpr GLuint plantedSample = 1;

void plantedGetMultisamplefv(GLenum name, GLuint index, GLfloat* value) {
  if (realGetMultisamplefv != nullptr) realGetMultisamplefv(name, index, value);
  if (name == GL_SAMPLE_POSITION && index == plantedSample && value != nullptr) {
    value[0] = 0.5f;
    value[1] = 0.5f;
  }
}

__GLXextFuncPtr lookUp(const char* realLookupName, const GLubyte* name) {
  const auto realLookup = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, realLookupName));
  if (realLookup == nullptr) return nullptr;
  const __GLXextFuncPtr found = realLookup(name);
  if (found == nullptr || name == nullptr ||
      std::strcmp(reinterpret_cast<const char*>(name), "glGetMultisamplefv") != 0) {
    return found;
  }
  realGetMultisamplefv = reinterpret_cast<PFNGLGETMULTISAMPLEFVPROC>(found);
  return reinterpret_cast<__GLXextFuncPtr>(plantedGetMultisamplefv);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return lookUp("glXGetProcAddressARB", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return lookUp("glXGetProcAddress", name);
}

}  // extern "C"
