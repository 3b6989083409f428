// The framebuffer-object and swap-control lookups, over the tables of extension_entry_points.
#include "gl/loader.h"

#include <iostream>
#include <iterator>

#include "gl/entry_points.h"
#include "platform/swap_control.h"

namespace {

// The two swap-control functions, setter first. The platform's names are constants, set
// before this table is made as the process starts.
const ExtensionEntryPoint swapControlEntryPointTable[] = {
    entryPoint<&ExtensionEntryPoints::swapInterval>(platform::swapControlFunctionNames[0]),
    entryPoint<&ExtensionEntryPoints::swapIntervalPartner>(platform::swapControlFunctionNames[1]),
};

}  // namespace

bool loadFramebufferEntryPoints(const DriverCaps& caps, platform::ProcAddressLookup lookup) {
  return loadFramebufferEntryPoints(caps, framebufferEntryPointTable,
                                    std::size(framebufferEntryPointTable), lookup);
}

bool loadFramebufferEntryPoints(const DriverCaps& caps, const ExtensionEntryPoint* table,
                                std::size_t count, platform::ProcAddressLookup lookup) {
  if (!caps.hasExtension("GL_ARB_framebuffer_object")) return false;

  const bool allFound = loadEntryPoints(extensionEntryPoints, table, count, lookup);
  if (allFound) {
    std::cout << "Video card supports GL_ARB_framebuffer_object." << std::endl;
  } else {
    std::cout << "Video card does NOT support GL_ARB_framebuffer_object." << std::endl;
  }
  return allFound;
}

bool lookUpSwapControl(platform::ProcAddressLookup lookup) {
  return loadEntryPoints(extensionEntryPoints, swapControlEntryPointTable, lookup);
}

void loadSwapControl(const DriverCaps& swapControlCaps, platform::ProcAddressLookup lookup) {
  if (!swapControlCaps.hasExtension(platform::swapControlExtension)) return;
  if (!lookUpSwapControl(lookup)) return;

  // Buffer swaps no longer wait for the vertical retrace: the frame rate shown is then
  // bounded by rendering alone.
  setSwapInterval(0);
  std::cout << "Video card supports " << platform::swapControlExtension << "." << std::endl;
}

void setSwapInterval(int interval) {
  platform::setSwapInterval(extensionEntryPoints.swapInterval, interval);
}

int currentSwapInterval() {
  return platform::swapInterval(extensionEntryPoints.swapIntervalPartner);
}

bool loadExtensions(const DriverCaps& caps) {
  const bool fboSupported = loadFramebufferEntryPoints(caps);
  DriverCaps swapControlCaps;
  swapControlCaps.collectFrom(platform::swapControlExtensionList());
  loadSwapControl(swapControlCaps);
  return fboSupported;
}
