// Tests of the keyboard, mouse and reshape callbacks: what each changes in the
// application state and the GL state, and what it prints.
#include "desktop/input.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/startup.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "support/gl_state_guard.h"
#include "support/program_state.h"
#include "support/stdout_capture.h"

namespace {

using test_support::GlStateGuard;

// Any other value becomes a question mark, so an unexpected mode shows up as a readable mismatch
// in the compared text.
const char* polygonModeName(GLint mode) {
  switch (mode) {
    case GL_FILL:
      return "fill";
    case GL_LINE:
      return "lines";
    case GL_POINT:
      return "points";
    default:
      return "?";
  }
}

// The draw-mode state as GL reports it, both faces.
std::string describeDrawModeGlState() {
  // GL writes two values for this query, the front face's mode and then the back face's, so the
  // array needs room for both.
  GLint polygonMode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  std::ostringstream text;
  text << polygonModeName(polygonMode[0]) << "/" << polygonModeName(polygonMode[1]) << " depth "
       << (glIsEnabled(GL_DEPTH_TEST) ? "on" : "off") << " culling "
       << (glIsEnabled(GL_CULL_FACE) ? "on" : "off");
  return text.str();
}

// Everything an input callback could change, the stopwatches aside.
std::string describeInputState() {
  // Puts the state into one string so that a single comparison before and after a key covers all
  // of it, and a failure prints both. A field has to be written here to be covered by
  // OtherKeysChangeNothing.
  const AppState& s = appState;
  std::ostringstream text;
  text << "window " << s.windowWidth << "x" << s.windowHeight << " distance " << s.cameraDistance
       << " angles " << s.cameraAngleX << "," << s.cameraAngleY << " mouse " << s.mouseX << ","
       << s.mouseY << " buttons " << s.mouseLeftDown << s.mouseRightDown << " drawMode "
       << s.drawMode << " msaa " << s.msaaEnabled << "/" << s.msaaSamples << " fbo "
       << s.fboSupported << s.msaaAvailable << " objects " << s.renderTexture << ","
       << s.msaaFramebuffer << "," << s.msaaColorRenderbuffer << "," << s.msaaDepthRenderbuffer
       << "," << s.textureFramebuffer << "," << s.textureDepthRenderbuffer << " ms "
       << s.renderToTextureMs << " | " << describeDrawModeGlState();
  return text.str();
}

// Starts each test from reset application state and the GL state of start-up. Tests that loop over
// cases reset the application state again themselves, since SetUp() runs once per test and not
// once per case.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetAppStateKeepingFboSupported();
    // Start-up leaves the filled mode's state: depth test and culling on.
    setUpGlState();
  }
  void TearDown() override { test_support::resetAppStateKeepingFboSupported(); }

  // As a member it is built before SetUp() and destroyed after TearDown(), so it spans
  // setUpGlState() and everything the test does to GL.
  GlStateGuard glState;
};

// What one press of the space bar must print, and the flag it must leave.
struct SpaceStep {
  const char* line;
  bool msaaEnabled;
};

// The asked and the granted count are separate so that a case can tell which of the two is
// printed.
struct SpaceCase {
  const char* what;
  bool msaaAvailable;
  int askedSamples;
  int grantedSamples;  // 0 while nothing was granted
  std::vector<SpaceStep> steps;
};

TEST_F(InputTest, SpaceTogglesMsaaOnlyWhenItIsAvailable) {
  const SpaceCase cases[] = {
      {"complete multisample framebuffer",
       true,
       4,
       4,
       {{"MSAA mode: 0\n", false}, {"MSAA mode: 4\n", true}}},
      // The line gives the count the driver granted, not the one asked.
      {"two asked, four granted",
       true,
       2,
       4,
       {{"MSAA mode: 0\n", false}, {"MSAA mode: 4\n", true}}},
      // No framebuffer objects, or a multisample framebuffer the driver left incomplete.
      {"not available", false, 4, 0, {{"MSAA mode: 0\n", false}, {"MSAA mode: 0\n", false}}},
  };
  for (const SpaceCase& space : cases) {
    SCOPED_TRACE(space.what);
    // Removes what the presses of the case before left; the four assignments below then set what
    // matters here.
    resetAppState();
    // As start-up leaves it.
    appState.msaaAvailable = space.msaaAvailable;
    // Where MSAA is available it starts enabled, so the first press turns it off and prints 0, and
    // the second turns it on and prints the granted count. Where it is not, it starts off and both
    // presses print 0.
    appState.msaaEnabled = space.msaaAvailable;
    appState.msaaSamples = space.askedSamples;
    appState.msaaGrantedSamples = space.grantedSamples;
    for (const SpaceStep& step : space.steps) {
      // A new capture for each press, so the text holds that press's line alone.
      test_support::StdoutCapture output;
      onKey(' ', 0, 0);
      EXPECT_EQ(output.text(), step.line);
      EXPECT_EQ(appState.msaaEnabled, step.msaaEnabled);
    }
  }
}

// The mode number and the GL state expected after one press.
struct DrawModeStep {
  int drawMode;
  const char* glState;
};

// Three presses from start-up: back to filled, with depth test and culling on again.
const DrawModeStep drawModeCycle[] = {
    {1, "lines/lines depth off culling off"},
    {2, "points/points depth off culling off"},
    {0, "fill/fill depth on culling on"},
};

// Tries both letters and a mix of them. Nothing is reset between the strings: three presses lead
// back to mode 0, and the two assertions at the top of the loop check that the next string really
// starts there.
TEST_F(InputTest, DKeyCyclesFilledWireframeAndPoints) {
  for (const char* keys : {"DDD", "ddd", "dDd"}) {
    SCOPED_TRACE(keys);
    ASSERT_EQ(appState.drawMode, 0);
    ASSERT_EQ(describeDrawModeGlState(), "fill/fill depth on culling on");
    for (int press = 0; press < 3; ++press) {
      test_support::StdoutCapture output;
      onKey(static_cast<unsigned char>(keys[press]), 0, 0);
      EXPECT_EQ(appState.drawMode, drawModeCycle[press].drawMode) << "press " << press + 1;
      EXPECT_EQ(describeDrawModeGlState(), drawModeCycle[press].glState) << "press " << press + 1;
      EXPECT_EQ(output.text(), "");
    }
  }
}

TEST_F(InputTest, OtherKeysChangeNothing) {
  constexpr unsigned char escape = 27;
  // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would never
  // end.
  for (int key = 0; key < 256; ++key) {
    if (key == escape || key == ' ' || key == 'd' || key == 'D') continue;
    SCOPED_TRACE(testing::Message() << "key " << key);
    const std::string before = describeInputState();
    test_support::StdoutCapture output;
    // The position differs from the pointer's start at (0, 0), so a key that wrongly recorded it
    // would change the description.
    onKey(static_cast<unsigned char>(key), 17, 23);
    EXPECT_EQ(describeInputState(), before);
    EXPECT_EQ(output.text(), "");
  }
}

enum class EventKind { press, release, drag };

// One call of a callback. A drag brings only a position, so the table writes 0 for its button and
// the test never passes it on.
struct MouseEvent {
  EventKind kind;
  int button;  // presses and releases only
  int x, y;
};

// The camera and the recorded pointer after the last event of a case; the states in between are
// not checked.
struct MouseOutcome {
  float angleX, angleY, distance;
  float mouseX, mouseY;
};

// The events run in order on one state, so a later drag depends on the presses and positions
// before it.
struct MouseCase {
  const char* what;
  std::vector<MouseEvent> events;
  MouseOutcome expected;
};

constexpr int left = GLUT_LEFT_BUTTON;
constexpr int right = GLUT_RIGHT_BUTTON;
constexpr int middle = GLUT_MIDDLE_BUTTON;
constexpr EventKind press = EventKind::press;
constexpr EventKind release = EventKind::release;
constexpr EventKind drag = EventKind::drag;

// From the start values: angles 45, 45, distance 3, pointer at (0, 0).
const MouseCase mouseCases[] = {
    {"left drag right turns about y, up about x",
     {{press, left, 100, 100}, {drag, 0, 130, 90}},
     {35, 75, 3, 130, 90}},
    {"left drag measures each step from the last",
     {{press, left, 10, 10}, {drag, 0, 15, 10}, {drag, 0, 15, 30}},
     {65, 50, 3, 15, 30}},
    {"first step measures from the press, not from an older position",
     {{press, left, 100, 100},
      {drag, 0, 110, 100},
      {release, left, 400, 400},
      {press, left, 50, 50},
      {drag, 0, 52, 49}},
     {44, 57, 3, 52, 49}},
    {"right drag down comes nearer, 0.2 a pixel; x is not recorded",
     {{press, right, 7, 0}, {drag, 0, 50, 5}},
     {45, 45, 2, 7, 5}},
    {"right drag up goes farther", {{press, right, 0, 100}, {drag, 0, 0, 50}}, {45, 45, 13, 0, 50}},
    {"right drag reaches 0",
     {{press, right, 0, 0}, {drag, 0, 0, 5}, {drag, 0, 0, 15}},
     {45, 45, 0, 0, 15}},
    {"right drag goes past 0", {{press, right, 0, 0}, {drag, 0, 0, 30}}, {45, 45, -3, 0, 30}},
    {"both buttons turn and keep the distance",
     {{press, left, 0, 0}, {press, right, 0, 0}, {drag, 0, 10, 20}},
     {65, 55, 3, 10, 20}},
    {"middle drag only records the press",
     {{press, middle, 5, 5}, {drag, 0, 50, 60}},
     {45, 45, 3, 5, 5}},
    {"a release records its position and ends the turn",
     {{press, left, 0, 0}, {release, left, 30, 40}, {drag, 0, 90, 90}},
     {45, 45, 3, 30, 40}},
    {"a drag without a button changes nothing", {{drag, 0, 90, 90}}, {45, 45, 3, 0, 0}},
};

TEST_F(InputTest, MouseTurnsAndMovesTheCamera) {
  for (const MouseCase& mouse : mouseCases) {
    SCOPED_TRACE(mouse.what);
    resetAppState();
    for (const MouseEvent& event : mouse.events) {
      switch (event.kind) {
        case EventKind::press:
          onMouseButton(event.button, GLUT_DOWN, event.x, event.y);
          break;
        case EventKind::release:
          onMouseButton(event.button, GLUT_UP, event.x, event.y);
          break;
        case EventKind::drag:
          // No button is passed: the callback has to go by the buttons that earlier
          // onMouseButton() calls recorded.
          onMouseDrag(event.x, event.y);
          break;
      }
    }
    const MouseOutcome& expected = mouse.expected;
    EXPECT_FLOAT_EQ(appState.cameraAngleX, expected.angleX);
    EXPECT_FLOAT_EQ(appState.cameraAngleY, expected.angleY);
    // An absolute tolerance, because steps of 0.2 are not exact in binary. A distance that should
    // be 0 may come out slightly off, and the relative comparison used for the angles allows next
    // to nothing around 0.
    EXPECT_NEAR(appState.cameraDistance, expected.distance, 1e-5f);
    EXPECT_FLOAT_EQ(appState.mouseX, expected.mouseX);
    EXPECT_FLOAT_EQ(appState.mouseY, expected.mouseY);
  }
}

// The steps build on each other without a reset: each row gives both flags after all events so
// far. The middle button's rows repeat the flags of the row before, as it must change neither.
TEST_F(InputTest, ButtonsFollowPressAndRelease) {
  const struct {
    int button, buttonState;
    bool leftDown, rightDown;
  } steps[] = {
      {left, GLUT_DOWN, true, false},  {right, GLUT_DOWN, true, true},
      {middle, GLUT_DOWN, true, true}, {left, GLUT_UP, false, true},
      {middle, GLUT_UP, false, true},  {right, GLUT_UP, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "button " << step.button << " state " << step.buttonState);
    onMouseButton(step.button, step.buttonState, 0, 0);
    EXPECT_EQ(appState.mouseLeftDown, step.leftDown);
    EXPECT_EQ(appState.mouseRightDown, step.rightDown);
  }
}

// The aspect is listed and not computed in the test, because width / height has no value for the
// empty window.
struct ReshapeCase {
  int width, height;
  double aspect;  // what the projection is built with
};

TEST_F(InputTest, ReshapeStoresTheSizeAndSetsTheProjection) {
  const ReshapeCase cases[] = {
      {800, 600, 800.0 / 600.0},
      {1280, 200, 6.4},
      {100, 1000, 0.1},
      {1, 1, 1.0},
      // Empty: any finite aspect serves; 1.0 is what the frame uses.
      {0, 0, 1.0},
  };
  for (const ReshapeCase& reshape : cases) {
    SCOPED_TRACE(testing::Message() << reshape.width << " x " << reshape.height);
    onReshape(reshape.width, reshape.height);
    EXPECT_EQ(appState.windowWidth, reshape.width);
    EXPECT_EQ(appState.windowHeight, reshape.height);

    // Starts at -1, which no case expects, so a query that wrote nothing would fail.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], reshape.width);
    EXPECT_EQ(viewport[3], reshape.height);

    // gluPerspective puts cot(fov / 2) / aspect and cot(fov / 2) on the diagonal;
    // cot(30 degrees) is the square root of 3.
    GLdouble projection[16];
    // The matrix comes in column-major order; elements 0 and 5 are the first two on the diagonal,
    // the horizontal and the vertical scale.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double focal = std::sqrt(3.0);
    // For 800 x 600 this is 1.732 / 1.333 = 1.299. The vertical scale below stays at 1.732 for
    // every size, so only the width of the view follows the window's shape.
    EXPECT_NEAR(projection[0], focal / reshape.aspect, 1e-5);
    EXPECT_NEAR(projection[5], focal, 1e-5);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    // The callback has to switch back from the projection matrix, or later model-view calls would
    // change the projection instead.
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
  }
}

}  // namespace
