// The core-profile program: its start-up, its frame and the callbacks that differ from
// the fixed-function ones.
#include "desktop/core_startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "desktop/display.h"
#include "desktop/input.h"
#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "gl/loader.h"
#include "gl/shader_entry_points.h"
#include "platform/context.h"
#include "shader/renderer.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

namespace {

[[noreturn]] void fail(const char* message) {
  std::cout << "[ERROR] " << message << std::endl;
  std::exit(1);
}

}  // namespace

void startUpCore(int argc, char** argv, const StartUpOptions& options) {
  StartUpOptions windowOptions = options;
  windowOptions.coreProfile = true;
  setUpWindow(argc, argv, windowOptions);
  // After setUpWindow's own release, so this one runs first at exit: the program and
  // buffers go before the render targets, while the context is still current.
  std::atexit(releaseCoreRenderer);
  useRenderer(shaderRenderer);
  glutReshapeFunc(onReshapeCore);
  glutKeyboardFunc(onKeyCore);

  // GL 3.0 took the framebuffer objects into its core: a core profile has them whether or
  // not its list names the extension.
  DriverCaps caps;
  caps.collectIndexed();
  caps.collectFrom("GL_ARB_framebuffer_object");
  appState.fboSupported = loadExtensions(caps);

  if (!appState.fboSupported) fail("The shader renderer needs framebuffer objects.");
  if (!loadShaderEntryPoints()) fail("The GL lacks a function the shader renderer needs.");
  if (options.refuseSamplesAboveMaximum) refuseSamplesAboveMaximum();
  if (!createShaderRenderer(ShaderDialect::desktopCore)) std::exit(1);
  if (!createTextOverlay(ShaderDialect::desktopCore)) std::exit(1);
}

// The draw mode needs no applying here: the shader renderer reads it each frame.
void onKeyCore(unsigned char key, int /*x*/, int /*y*/) { handleKey(key, nullptr); }

void onReshapeCore(int width, int height) {
  appState.windowWidth = width;
  appState.windowHeight = height;
}

void releaseCoreRenderer() {
  if (!platform::hasCurrentContext()) return;
  releaseTextOverlay();
  releaseShaderRenderer();
}
