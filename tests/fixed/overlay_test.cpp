// Tests of the text over the scene: the formatted texts, which strings the overlays draw
// where and in which colour (read back through GL feedback mode), the pixels of the
// text, and the GL state that drawing text leaves behind.
#define GL_GLEXT_PROTOTYPES
#include "fixed/overlay.h"

#include <GL/freeglut.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/app_state.h"
#include "gl/capability.h"
#include "support/gl_state_guard.h"
#include "support/image.h"
#include "support/program_state.h"

namespace {

using test_support::GlStateGuard;

using test_support::Image;

// Colours are matched bit for bit, so these constants must equal the values GL hands back exactly.
// 0 and 1 come through feedback and glGet unchanged.
constexpr float white[] = {1, 1, 1, 1};
constexpr float yellow[] = {1, 1, 0, 1};
// The advance of GLUT_BITMAP_8_BY_13. It serves both to join characters into strings and to work
// out the right-aligned position, so it must match the font the overlays use.
constexpr int characterWidth = 8;

// Needs four floats. The two overlay colours get names; any other colour is spelled out, so a
// mismatch shows its actual components in the failure message.
std::string colourName(const float* rgba) {
  if (std::memcmp(rgba, white, sizeof white) == 0) return "white";
  if (std::memcmp(rgba, yellow, sizeof yellow) == 0) return "yellow";
  std::ostringstream text;
  text << "rgba(" << rgba[0] << ", " << rgba[1] << ", " << rgba[2] << ", " << rgba[3] << ")";
  return text.str();
}

// One string of bitmap characters as the pipeline received it.
struct DrawnString {
  // Window pixels from the lower left corner, at the first character's raster position.
  int x, y;
  int length;
  std::string colour;

  bool operator==(const DrawnString& other) const {
    return x == other.x && y == other.y && length == other.length && colour == other.colour;
  }
};

// Lets GoogleTest print a readable entry when two records differ.
std::ostream& operator<<(std::ostream& out, const DrawnString& drawn) {
  return out << drawn.length << " chars at (" << drawn.x << ", " << drawn.y << ") " << drawn.colour;
}

using DrawnStrings = std::vector<DrawnString>;

// What `draw` sends down the pipeline, one entry per string of bitmap characters: a
// string goes on while each character sits one cell right of the one before, on the
// same line and in the same colour. Anything else drawn ends the record with an entry
// naming its token.
DrawnStrings recordStrings(const std::function<void()>& draw) {
  // One bitmap character takes 8 values, its token and a 7-value vertex, so this holds 2048
  // characters. The longest info overlay expected here has 13 + 33 + 27 = 73.
  std::vector<GLfloat> buffer(16384);
  // GL needs the buffer before it enters feedback mode. While in that mode it writes what would be
  // drawn into the buffer and leaves the framebuffer untouched.
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving feedback mode returns the number of values written, or a negative number if they did
  // not fit. The overflow entry has length 0, so it can equal no expected string.
  const GLint size = glRenderMode(GL_RENDER);
  if (size < 0) return {{0, 0, 0, "feedback buffer overflow"}};

  DrawnStrings strings;
  constexpr int vertexSize = 7;  // x, y, z, r, g, b, a
  int lastX = 0;
  // There is no step here because each pass moves `at` itself: one value for the token, then a
  // whole vertex.
  for (GLint at = 0; at < size;) {
    const auto token = static_cast<GLint>(buffer[at++]);
    if (token != GL_BITMAP_TOKEN) {
      // Other tokens are followed by a different amount of data, so the position of the next token
      // is unknown and reading on would misread vertices as tokens.
      strings.push_back({0, 0, 0, "token " + std::to_string(token)});
      break;
    }
    const GLfloat* vertex = &buffer[at];
    at += vertexSize;
    const int x = static_cast<int>(vertex[0]);
    const int y = static_cast<int>(vertex[1]);
    const std::string colour = colourName(vertex + 3);
    // Characters at x = 1, 9 and 17 on one line make a single string of length 3 at x = 1. The
    // entry keeps its starting x, so the last character's x is tracked apart in lastX. Two strings
    // that touch end to end in one colour would also merge.
    const bool continues = !strings.empty() && strings.back().y == y &&
                           strings.back().colour == colour && x == lastX + characterWidth;
    if (continues) {
      ++strings.back().length;
    } else {
      strings.push_back({x, y, 1, colour});
    }
    lastX = x;
  }
  return strings;
}

// The overlays' callers leave the viewport on the whole window and model-view current.
void useWindowSize(int width, int height) {
  // The size in appState and the viewport must change together: positions are computed from the
  // first, and GL maps them to pixels through the second.
  appState.windowWidth = width;
  appState.windowHeight = height;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_MODELVIEW);
}

// Resets the program state on both sides of each test, so values set by one test do not reach the
// next. The guard is a member, so it is built before SetUp runs and destroyed after TearDown.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetAppStateKeepingFboSupported();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Errors left by earlier code must not count against the overlays.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { test_support::resetAppStateKeepingFboSupported(); }

  GlStateGuard glState;
};

TEST(OverlayTextTest, FormatsTheLines) {
  char text[64];
  // The lambdas write into `text` only when the loop calls them. The frame rate is frames over
  // seconds: 100 / 1.5 = 66.67 gives 66.7, and 1 / 100000 rounds to 0.0.
  const struct {
    std::function<void()> format;
    const char* expected;
  } cases[] = {
      {[&] { formatMsaaLine(text, sizeof text, 4, true); }, "MSAA: 4"},
      {[&] { formatMsaaLine(text, sizeof text, 4, false); }, "MSAA: 4 (off)"},
      {[&] { formatMsaaLine(text, sizeof text, 16, true); }, "MSAA: 16"},
      {[&] { formatRenderTimeLine(text, sizeof text, 0.0f); }, "Render-To-Texture Time: 0.000 ms"},
      {[&] { formatRenderTimeLine(text, sizeof text, 12.3456f); },
       "Render-To-Texture Time: 12.346 ms"},
      {[&] { formatRenderTimeLine(text, sizeof text, 0.0004f); },
       "Render-To-Texture Time: 0.000 ms"},
      {[&] { formatRenderTimeLine(text, sizeof text, 1234.5f); },
       "Render-To-Texture Time: 1234.500 ms"},
      {[&] { formatFrameRate(text, sizeof text, 120, 2.0); }, "60.0 FPS"},
      {[&] { formatFrameRate(text, sizeof text, 1, 100000.0); }, "0.0 FPS"},
      {[&] { formatFrameRate(text, sizeof text, 59, 1.0); }, "59.0 FPS"},
      {[&] { formatFrameRate(text, sizeof text, 1999, 1.0); }, "1999.0 FPS"},
      {[&] { formatFrameRate(text, sizeof text, 100, 1.5); }, "66.7 FPS"},
  };
  for (const auto& line : cases) {
    // A formatter that wrote nothing would otherwise be compared with the text of the case before
    // it.
    std::strcpy(text, "stale");
    line.format();
    EXPECT_STREQ(text, line.expected);
  }
}

struct WindowSize {
  int width, height;
};

struct InfoValues {
  bool msaaEnabled;
  float renderToTextureMs;
};

struct InfoCase {
  const char* what;
  WindowSize window;
  InfoValues values;
  // In drawing order, since the vectors are compared element by element.
  DrawnStrings expected;
};

// A record holds only a string's length, not its letters, so a wrong text of the right length
// passes here; the pixel tests below catch that.
DrawnString whiteString(const char* text, int x, int y) {
  return {x, y, static_cast<int>(std::strlen(text)), "white"};
}

const char hint[] = "Press SPACE to toggle MSAA.";

// A string starts at its raster position; one that starts outside the window makes the
// position invalid and draws nothing, one that starts inside is drawn whole.
const InfoCase infoCases[] = {
    {"800 x 600, MSAA on",
     {800, 600},
     {true, 0.0f},
     {whiteString("MSAA: 4", 1, 587), whiteString("Render-To-Texture Time: 0.000 ms", 1, 574),
      whiteString(hint, 1, 1)}},
    {"800 x 600, MSAA off",
     {800, 600},
     {false, 12.3456f},
     {whiteString("MSAA: 4 (off)", 1, 587),
      whiteString("Render-To-Texture Time: 12.346 ms", 1, 574), whiteString(hint, 1, 1)}},
    {"narrower than the lines",
     {100, 600},
     {true, 0.0f},
     {whiteString("MSAA: 4", 1, 587), whiteString("Render-To-Texture Time: 0.000 ms", 1, 574),
      whiteString(hint, 1, 1)}},
    {"26 high: line 2 on the bottom edge",
     {800, 26},
     {true, 0.0f},
     {whiteString("MSAA: 4", 1, 13), whiteString("Render-To-Texture Time: 0.000 ms", 1, 0),
      whiteString(hint, 1, 1)}},
    {"20 high: line 2 below the window",
     {800, 20},
     {true, 0.0f},
     {whiteString("MSAA: 4", 1, 7), whiteString(hint, 1, 1)}},
    {"13 high: line 1 on the bottom edge",
     {800, 13},
     {true, 0.0f},
     {whiteString("MSAA: 4", 1, 0), whiteString(hint, 1, 1)}},
    {"12 high: only the hint", {800, 12}, {true, 0.0f}, {whiteString(hint, 1, 1)}},
    {"no width: nothing", {0, 600}, {true, 0.0f}, {}},
    {"no height: nothing", {800, 0}, {true, 0.0f}, {}},
};

// The lines sit 13 and 26 pixels below the top, and the hint at y = 1. At height 20 the first is
// at 7 and the second at -6, outside the window, so it is missing from the record.
TEST_F(OverlayTest, InfoOverlayDrawsThreeWhiteLinesAtTheLeft) {
  for (const InfoCase& info : infoCases) {
    SCOPED_TRACE(info.what);
    useWindowSize(info.window.width, info.window.height);
    appState.msaaEnabled = info.values.msaaEnabled;
    appState.renderToTextureMs = info.values.renderToTextureMs;
    EXPECT_EQ(recordStrings(drawInfoOverlay), info.expected);
    // This covers the empty windows too: an orthographic projection of zero width or height would
    // raise GL_INVALID_VALUE.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

struct FpsCase {
  const char* what;
  WindowSize window;
  bool drawn;
};

TEST_F(OverlayTest, FrameRateIsRightAlignedOneCellShortOfTheEdgeInYellow) {
  // Its text changes with time; the position follows from the length drawn.
  const FpsCase cases[] = {
      {"800 x 600", {800, 600}, true},
      {"small window", {100, 50}, true},
      {"13 high: on the bottom edge", {800, 13}, true},
      {"12 high: below the window", {800, 12}, false},
      {"no text fits in 7 cells with one to spare", {56, 600}, false},
      {"no width", {0, 600}, false},
      {"no height", {800, 0}, false},
  };
  for (const FpsCase& fps : cases) {
    SCOPED_TRACE(fps.what);
    const WindowSize& window = fps.window;
    useWindowSize(window.width, window.height);
    const DrawnStrings strings = recordStrings(drawFpsOverlay);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (!fps.drawn) {
      // At width 56, seven characters would start at 56 - 8 * 8 = -8, left of the window, and
      // longer texts further left still.
      EXPECT_EQ(strings, DrawnStrings{});
      continue;
    }
    // Stops the test here, because the lines below read the first entry.
    ASSERT_EQ(strings.size(), 1u) << ::testing::PrintToString(strings);
    const int length = strings[0].length;
    EXPECT_GE(length, 7);  // "0.0 FPS" is the shortest
    // One cell stays free at the right edge: at width 800 a 7-character text starts at 800 - 8 * 8
    // = 736.
    EXPECT_EQ(strings[0], (DrawnString{window.width - characterWidth * (length + 1),
                                       window.height - 13, length, "yellow"}));
  }
}

struct TextStateCase {
  bool lighting, texturing;
};

TEST_F(OverlayTest, DrawText2DDrawsUnlitAndRestoresLightingAndColour) {
  // Neither white nor yellow, and different from the colour set beforehand, so it can only come
  // from the argument.
  const float magenta[] = {1, 0, 1, 1};
  const float colourBefore[] = {0.25f, 0.5f, 0.75f, 0.5f};
  const TextStateCase cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, 800, 0, 600);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const TextStateCase& state : cases) {
    SCOPED_TRACE(testing::Message()
                 << "lighting " << state.lighting << ", texturing " << state.texturing);
    setEnabled(GL_LIGHTING, state.lighting);
    setEnabled(GL_TEXTURE_2D, state.texturing);
    glColor4fv(colourBefore);

    const auto strings =
        recordStrings([&] { drawText2D("abc", 10, 20, magenta, GLUT_BITMAP_8_BY_13); });
    // GL fixes the colour of bitmap characters at the glRasterPos call, and with lighting on it
    // would be the lit colour. Plain magenta therefore shows that lighting was off by then.
    EXPECT_EQ(strings, (DrawnStrings{{10, 20, 3, colourName(magenta)}}));

    EXPECT_EQ(glIsEnabled(GL_LIGHTING), state.lighting ? GL_TRUE : GL_FALSE);
    // Unlike lighting, texturing is not put back: it ends up enabled even in the cases that start
    // with it off, so callers cannot count on it staying disabled.
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    GLfloat colourAfter[4];
    glGetFloatv(GL_CURRENT_COLOR, colourAfter);
    EXPECT_EQ(colourName(colourAfter), colourName(colourBefore));
  }
}

// The matrix mode, both stacks' depths and top matrices.
std::string describeMatrices() {
  // The depths are included because a push without its pop leaves an equal matrix on top, which
  // the values alone would not reveal. Values are printed to six significant digits, so smaller
  // differences do not show.
  GLint mode = 0, modelviewDepth = 0, projectionDepth = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  GLfloat modelview[16], projection[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  std::ostringstream text;
  text << "mode " << mode << " depths " << modelviewDepth << "," << projectionDepth
       << " model-view";
  for (GLfloat value : modelview) text << " " << value;
  text << " projection";
  for (GLfloat value : projection) text << " " << value;
  return text.str();
}

TEST_F(OverlayTest, OverlaysLeaveTheMatricesAsTheyFoundThem) {
  const struct {
    const char* name;
    void (*draw)();
  } overlays[] = {{"info", drawInfoOverlay}, {"frame rate", drawFpsOverlay}};
  useWindowSize(800, 600);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Neither matrix is the identity or the overlays' own projection, so an overlay that merely
  // loaded identity at the end would be caught.
  gluPerspective(60.0, 800.0 / 600.0, 1.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -3);
  glRotatef(45, 1, 0, 0);
  for (const auto& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    const std::string before = describeMatrices();
    overlay.draw();
    EXPECT_EQ(describeMatrices(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// A window-sized colour target of the test's own, for the pixels of the text.
class TextTarget {
 public:
  // Leaves the framebuffer bound. capture() relies on that and does not bind it again, so nothing
  // may bind another one while the target is in use.
  TextTarget(int width, int height) : width(width), height(height) {
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  }
  ~TextTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
  }
  // A copy would delete the same GL names a second time.
  TextTarget(const TextTarget&) = delete;
  TextTarget& operator=(const TextTarget&) = delete;

  // The pixels `draw` leaves on black.
  Image capture(const std::function<void()>& draw) const {
    // Clearing first lets one target take several captures without the earlier picture showing
    // through.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    return test_support::readFramebufferPixels(0, 0, width, height);
  }

 private:
  int width, height;
  GLuint framebuffer = 0;
  GLuint colour = 0;
};

struct ExpectedText {
  const char* text;
  int x, y;
  const float* colour;
};

// The same strings drawn straight with the toolkit's font, as the reference.
void drawExpectedTexts(const std::vector<ExpectedText>& texts) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, appState.windowWidth, 0, appState.windowHeight);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (const ExpectedText& text : texts) {
    // The colour must come before the raster position, which captures it; a later change would not
    // affect the string.
    glColor4fv(text.colour);
    glRasterPos2i(text.x, text.y);
    glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(text.text));
  }
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// Both images must have the same size, since the first one's pixel count indexes both. Alpha is
// ignored.
int countDifferentPixels(const Image& a, const Image& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const auto& p = a.pixels[i];
    const auto& q = b.pixels[i];
    count += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
  }
  return count;
}

// Empty when the overlay's pixels equal the reference's; otherwise what differs.
std::string compareWithReference(const char* name, void (*overlay)(),
                                 const std::vector<ExpectedText>& expected) {
  useWindowSize(800, 600);
  // Both captures use this one target and window size, so their pixels can be compared one to one.
  const TextTarget target(800, 600);
  const Image drawn = target.capture(overlay);
  const Image reference = target.capture([&] { drawExpectedTexts(expected); });
  const int different = countDifferentPixels(drawn, reference);
  if (different == 0) return "";
  // The pictures are saved only on a mismatch, and their paths become part of the failure message.
  return std::to_string(different) + " pixels differ; see " +
         test_support::saveImage(drawn, std::string(name) + "-drawn") + " and " +
         test_support::saveImage(reference, std::string(name) + "-expected");
}

TEST_F(OverlayTest, InfoOverlayPixelsSpellTheLines) {
  appState.msaaEnabled = false;
  appState.renderToTextureMs = 12.3456f;
  EXPECT_EQ(compareWithReference("info-overlay", drawInfoOverlay,
                                 {{"MSAA: 4 (off)", 1, 587, white},
                                  {"Render-To-Texture Time: 12.346 ms", 1, 574, white},
                                  {hint, 1, 1, white}}),
            "");
}

// A reset gives the overlay a stopwatch that has never been started, so its first
// reading spans the time since the counter's origin and the rate shown is practically 0.
TEST_F(OverlayTest, FirstCallAfterResetShowsZeroFramesPerSecond) {
  // Leftovers that the reset has to clear: if the old text survived, the pixels would spell 123.4
  // FPS.
  appState.fpsFrameCount = 41;
  std::strcpy(appState.fpsText, "123.4 FPS");
  resetAppState();
  EXPECT_EQ(
      compareWithReference("first-frame-rate", drawFpsOverlay, {{"0.0 FPS", 736, 587, yellow}}),
      "");
  // Checked after the overlay has drawn once, so this is the count that the call leaves behind,
  // not just the value set by the reset.
  EXPECT_EQ(appState.fpsFrameCount, 0);
}

}  // namespace
