// The browser's side of the entry-point lookup: WebGL 1 and 2 functions by their GL names.
#include <emscripten/html5_webgl.h>

#include "platform/proc_address.h"

namespace platform {

ProcAddress lookUpProcAddress(const char* name) {
  return reinterpret_cast<ProcAddress>(emscripten_webgl_get_proc_address(name));
}

}  // namespace platform
