// The shader renderer's GL 3.3 core-profile window, opened beside the program's window:
// the program's state holds one set of render targets at a time, so each window's set is
// kept here and put in place when that window is used.
#pragma once

#include <GL/gl.h>

#include <string>

#include "frame/render_targets.h"

namespace bench {

class CoreWindow {
 public:
  // Call with the program's window current. Opens the core window and builds the shader
  // renderer and its texts there, holding back what they print (buildOutput); leaves the
  // core window current with its targets in place.
  CoreWindow();
  // Releases the renderer's objects and the window, and makes the program's window
  // current again with its own targets and MSAA setting.
  ~CoreWindow();
  CoreWindow(const CoreWindow&) = delete;
  CoreWindow& operator=(const CoreWindow&) = delete;

  // Whether the shader renderer built; buildOutput says why not.
  bool built() const { return renderersBuilt; }
  const std::string& buildOutput() const { return heldBackOutput; }

  // This window's own render targets, which its shader renderer draws with.
  const RenderTargets& targets() const { return renderTargets; }

  // Makes this window current; useProgramWindow the other one.
  void use() const;
  void useProgramWindow() const;

  // Resizes the core window and waits for the window system to apply it; false when the
  // size did not take.
  bool resize(int width, int height) const;

 private:
  int programWindow = 0;
  int window = 0;
  RenderTargets renderTargets;
  bool programMsaa = false;
  bool renderersBuilt = false;
  std::string heldBackOutput;
};

}  // namespace bench
