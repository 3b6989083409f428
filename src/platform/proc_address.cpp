#include "platform/proc_address.h"

#include <GL/freeglut.h>

namespace platform {

ProcAddress lookUpProcAddress(const char* name) {
  return reinterpret_cast<ProcAddress>(glutGetProcAddress(name));
}

}  // namespace platform
