// The program's process-wide state as tests set it up and put it back: AppState at its
// start values but for the test window's own verdict on framebuffer objects, the entry
// points the test window loaded, and extension lists made up from a string.
#pragma once

#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"

namespace test_support {

// resetAppState(), keeping fboSupported: start-up found it for the test window, and the
// tests after this one draw on it.
inline void resetAppStateKeepingFboSupported() {
  const bool fboSupported = appState.fboSupported;
  resetAppState();
  appState.fboSupported = fboSupported;
}

// Puts the entry points back as they were when it was made.
class EntryPointsGuard {
 public:
  EntryPointsGuard() = default;
  ~EntryPointsGuard() { extensionEntryPoints = saved; }
  EntryPointsGuard(const EntryPointsGuard&) = delete;
  EntryPointsGuard& operator=(const EntryPointsGuard&) = delete;

 private:
  const ExtensionEntryPoints saved = extensionEntryPoints;
};

// An extension list of the names in `extensionString`, as a driver would give it.
inline DriverCaps capsListing(const char* extensionString) {
  DriverCaps caps;
  caps.collectFrom(extensionString);
  return caps;
}

}  // namespace test_support
