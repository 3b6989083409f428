/*
 * Opens a second GLUT window with a core context, builds the shader renderer in it, and switches
 * between it and the window that was current at construction. Both switches also restore the MSAA
 * setting saved then, because appState is shared by the two windows.
 */
#include "core_window.h"

#include <GL/freeglut.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/shader_entry_points.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

int coreWidth = 0;
int coreHeight = 0;
// Reshape callback: the only way the size actually applied reaches resize.
void noteCoreSize(int width, int height) {
  coreWidth = width;
  coreHeight = height;
}

}  // namespace

CoreWindow::CoreWindow()
    : programWindow(glutGetWindow()),
      programMsaa(appState.msaaAvailable) {
  glutInitContextVersion(3, 3);
  glutInitContextProfile(GLUT_CORE_PROFILE);
  window = glutCreateWindow("msaa-cube-bench, core profile");
  // These settings are global to GLUT and would otherwise shape the next window created.
  glutInitContextVersion(1, 0);
  glutInitContextProfile(GLUT_COMPATIBILITY_PROFILE);
  glutDisplayFunc([] {});
  glutReshapeFunc(noteCoreSize);
  std::ostringstream quiet;
  // The old buffer must be back before quiet goes out of scope, or std::cout would write into a
  // destroyed one.
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  renderersBuilt = loadShaderEntryPoints() &&
                   createShaderRenderer(ShaderDialect::desktopCore, renderTargets) &&
                   createTextOverlay(ShaderDialect::desktopCore);
  std::cout.rdbuf(previous);
  heldBackOutput = quiet.str();
}

CoreWindow::~CoreWindow() {
  // GL objects are deleted in the current context, so this window is selected first and destroyed
  // last.
  use();
  releaseTextOverlay();
  releaseShaderRenderer();
  releaseRenderTargets(renderTargets);
  glutDestroyWindow(window);
  useProgramWindow();
}

void CoreWindow::use() const {
  glutSetWindow(window);
  appState.msaaEnabled = programMsaa;
}

void CoreWindow::useProgramWindow() const {
  glutSetWindow(programWindow);
  appState.msaaEnabled = programMsaa;
}

bool CoreWindow::resize(int width, int height) const {
  glutSetWindow(window);
  glutReshapeWindow(width, height);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (coreWidth != width || coreHeight != height) {
    if (Clock::now() > deadline) return false;
    glutMainLoopEvent();
    // Callbacks run by the event loop may have selected another window.
    glutSetWindow(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  appState.windowWidth = coreWidth;
  appState.windowHeight = coreHeight;
  return true;
}

}  // namespace bench
