// The browser's side of the current-context check: the WebGL context made current at start-up.
#include <emscripten/html5_webgl.h>

#include "platform/context.h"

namespace platform {

bool hasCurrentContext() { return emscripten_webgl_get_current_context() != 0; }

}  // namespace platform
