// The current context on Windows, through WGL, which reports a context it cannot make by
// returning none: nothing to set aside.
#include <windows.h>

#include "platform/context.h"

namespace platform {

bool hasCurrentContext() { return wglGetCurrentContext() != nullptr; }

void setAsideContextRefusals() {}
void stopSettingAsideContextRefusals() {}

}  // namespace platform
