// The lookups of start-up: the framebuffer-object functions and swap control, each only
// where an extension list announces it, with the line that says so. They fill
// extensionEntryPoints and return their verdict; what follows from it is the caller's.
#pragma once

#include <cstddef>

#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"
#include "platform/proc_address.h"

// Looks up the 20 framebuffer-object functions when `caps` lists the extension, prints
// whether all were found and returns that verdict: all of them or none. Without the
// extension nothing is looked up or printed, and the verdict is false. The lookup is
// replaceable so a test can withhold a name, which Mesa's own lookup never does.
bool loadFramebufferEntryPoints(const DriverCaps& caps,
                                platform::ProcAddressLookup lookup = platform::lookUpProcAddress);
// The same over the `count` rows of another table, in their order: a test lists a name
// that no driver has (framebufferEntryPointTable is the program's own).
bool loadFramebufferEntryPoints(const DriverCaps& caps, const ExtensionEntryPoint* table,
                                std::size_t count,
                                platform::ProcAddressLookup lookup = platform::lookUpProcAddress);

// Looks up the window system's two swap-control functions; returns whether both were found.
bool lookUpSwapControl(platform::ProcAddressLookup lookup = platform::lookUpProcAddress);

// Turns off the wait for vertical retrace where the window system offers swap control, and
// says so. `swapControlCaps` holds the list that announces it
// (platform::swapControlExtensionList).
void loadSwapControl(const DriverCaps& swapControlCaps,
                     platform::ProcAddressLookup lookup = platform::lookUpProcAddress);

// The current drawable's swap interval, set and read back through the functions the last
// lookup found (-1 read without them). For tests: the program only ever sets 0, once.
void setSwapInterval(int interval);
int currentSwapInterval();

// Both lookups of start-up: the framebuffer-object functions from `caps`, the GL's own
// list, then swap control from the list that announces it. Returns the framebuffer verdict.
bool loadExtensions(const DriverCaps& caps);
