// A GL 3.3 core window of its own with the shader renderer, the texts and the lab built,
// for the lab's tests; the compatibility window and the program's state come back after.
#pragma once

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/driver_caps.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"
#include "support/image.h"

namespace test_support {

// Keeps one core-profile window for a whole suite: the suite's set-up builds the renderer, texts
// and lab in it, and its tear-down releases them. Between the two, each test starts with the core
// window current and the lab's view reset, and ends with the compatibility window current again.
// The static members hold what the suite shares, so tests run one at a time and a derived fixture
// that overrides SetUp or TearDown has to call this one's.
class LabWindowTest : public ::testing::Test {
 protected:
  static constexpr int imageSize = renderTargetSize;

  static void SetUpTestSuite() {
    std::ostringstream quiet;
    std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
    compatibilityWindow = glutGetWindow();
    savedState = new AppState(appState);
    // These settings stay in force for every window created later, so version and profile are set
    // back right after this window exists.
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(800, 600);
    coreWindow = glutCreateWindow("msaa-cube lab tests");
    glutDisplayFunc([] {});
    glutInitContextVersion(1, 0);
    glutInitContextProfile(GLUT_COMPATIBILITY_PROFILE);
    appState.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    appState.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    // The order matters: creating the renderer and the texts needs the loaded entry points. The
    // first failure stops the chain and leaves `built` false, which SetUp reports in each test.
    built = loadShaderEntryPoints() && createShaderRenderer(ShaderDialect::desktopCore, targets) &&
            createTextOverlay(ShaderDialect::desktopCore);
    if (built) {
      DriverCaps caps;
      caps.collectIndexed();
      createLab(desktopAaDriver(caps));
    }
    std::cout.rdbuf(previous);
  }

  static void TearDownTestSuite() {
    // GL objects are deleted in the current context, so the core window is made current before the
    // releases and destroyed after them.
    glutSetWindow(coreWindow);
    releaseLab();
    releaseTextOverlay();
    releaseShaderRenderer();
    releaseRenderTargets(targets);
    glutDestroyWindow(coreWindow);
    glutSetWindow(compatibilityWindow);
    appState = *savedState;
    delete savedState;
    labState = LabState{};
  }

  // Mode and colour space are not reset here; a test that changes `linearLight` puts it back
  // itself.
  void SetUp() override {
    ASSERT_TRUE(built) << "the shader renderer did not build";
    glutSetWindow(coreWindow);
    labState.shown = true;
    labState.compare = false;
    labState.loupe = false;
    labState.loupeZoom = defaultLoupeZoom;
    labState.loupeX = LabState{}.loupeX;
    labState.loupeY = LabState{}.loupeY;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glutSetWindow(compatibilityWindow);
  }

  static Image offscreenImage(int mode, const ModelTurn& turn) {
    setLabModeA(mode);
    renderLabOffscreen(turn);
    return test_support::readTextureImage(labImageTexture(labHalfA));
  }

  // The window as the frame leaves it before the swap, `width` wide.
  static Image windowFrame(const ModelTurn& turn, int width) {
    appState.windowWidth = width;
    renderLabOffscreen(turn);
    drawLabCube();
    drawLabOverlays();
    Image frame = test_support::readFramebufferPixels(0, 0, width, appState.windowHeight);
    appState.windowWidth = 800;
    return frame;
  }

  static inline int compatibilityWindow = 0;
  static inline int coreWindow = 0;
  // The core window's own render targets, beside the program's in appState.
  static inline RenderTargets targets{};
  static inline bool built = false;
  static inline AppState* savedState = nullptr;
};

}  // namespace test_support
