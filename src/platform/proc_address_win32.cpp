// Function lookup by name on Windows: wglGetProcAddress in the current context.
#include "platform/proc_address_win32.h"

#include <windows.h>

#include <cstdint>

namespace platform {

ProcAddress nullWhenMissing(ProcAddress answer) {
  const auto value = reinterpret_cast<std::intptr_t>(answer);
  return value >= -1 && value <= 3 ? nullptr : answer;
}

ProcAddress lookUpProcAddress(const char* name) {
  return nullWhenMissing(reinterpret_cast<ProcAddress>(wglGetProcAddress(name)));
}

}  // namespace platform
