// Whether a GL context is current: the release at exit must not call GL without one.
#pragma once

namespace platform {

// True while some GL context is current on this thread.
bool hasCurrentContext();

}  // namespace platform
