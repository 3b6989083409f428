// What the Windows lookup makes of wglGetProcAddress's answer; apart for its tests, since
// no driver at hand gives the odd answers.
#pragma once

#include "platform/proc_address.h"

namespace platform {

// The answer, or null where it stands for a missing name: null itself, and 1, 2, 3 or -1,
// which some drivers return instead.
ProcAddress nullWhenMissing(ProcAddress answer);

}  // namespace platform
