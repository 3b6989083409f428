// Tests of the attachment report on real framebuffers of several shapes, of the two
// describe operations on names that are no objects, and of the format-name table.
#define GL_GLEXT_PROTOTYPES
#include "inspect/framebuffer_attachments.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "desktop/startup.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "support/gl_objects.h"
#include "support/stdout_capture.h"

namespace {

using Lines = std::vector<std::string>;

// glGetIntegerv writes nothing when it rejects the name, so the initial 0 is what comes back then.
GLint glInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// The report around the given attachment lines, with the driver's own limits.
std::string expectedReport(const Lines& attachmentLines) {
  // The text opens with an empty line and closes with one: each attachment line ends in its own
  // newline and the return adds one more. With no attachment lines, the two limits are followed
  // directly by the closing empty line.
  std::string report = "\n===== FBO STATUS =====\n";
  report += "Max Number of Color Buffer Attachment Points: " +
            std::to_string(glInteger(GL_MAX_COLOR_ATTACHMENTS)) + "\n";
  report += "Max Number of Samples for MSAA: " + std::to_string(glInteger(GL_MAX_SAMPLES)) + "\n";
  for (const std::string& line : attachmentLines) report += line + "\n";
  return report + "\n";
}

using test_support::GlObjects;

// `build` is a plain function pointer, so the lambdas in the table can capture nothing. It runs in
// the test body, which lets a case ask GL for its limits; the table itself is set up before main,
// when no GL call may be made.
struct Shape {
  const char* what;
  // Attaches to the bound framebuffer and returns the attachment lines expected.
  Lines (*build)(GlObjects& objects);
};

// Names the case in test output.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.what; }

// Each `what` also becomes part of a GoogleTest name, so it must be unique and hold only letters,
// digits and underscores.
const Shape shapes[] = {
    {"noAttachments", [](GlObjects&) { return Lines{}; }},
    {"colourPointOneOnly",
     [](GlObjects& objects) {
       // Point 0 stays empty, so the number in the line has to be the point's own and not a count
       // of the occupied ones.
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT1, GL_RGBA8, 64, 32, 0);
       return Lines{"Color Attachment 1: GL_RENDERBUFFER, 64x32, GL_RGBA8, MSAA(0)"};
     }},
    {"lastColourPoint",
     [](GlObjects& objects) {
       // With a limit of 8, `last` is 7 and the point is GL_COLOR_ATTACHMENT0 + 7. A report that
       // stopped one point early would miss it.
       const GLint last = glInteger(GL_MAX_COLOR_ATTACHMENTS) - 1;
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(last), GL_RGB8, 16, 16,
                                  0);
       return Lines{"Color Attachment " + std::to_string(last) +
                    ": GL_RENDERBUFFER, 16x16, GL_RGB8, MSAA(0)"};
     }},
    {"texture",
     [](GlObjects& objects) {
       // A texture's line ends after the format: unlike a renderbuffer's, it has no MSAA part.
       objects.attachTexture(GL_COLOR_ATTACHMENT0, 256, 0, 0);
       return Lines{"Color Attachment 0: GL_TEXTURE, 256x256, GL_RGBA8"};
     }},
    {"textureLevelOneShowsLevelZero",
     [](GlObjects& objects) {
       // Level 1 of a 64x64 texture is 32x32, but the line expected gives the 64x64 of level 0.
       objects.attachTexture(GL_COLOR_ATTACHMENT0, 64, 1, 1);
       return Lines{"Color Attachment 0: GL_TEXTURE, 64x64, GL_RGBA8"};
     }},
    {"depthStencilOnBothLines",
     [](GlObjects& objects) {
       // One renderbuffer on the combined point occupies both the depth and the stencil point, so
       // it is expected twice, with the same size and format.
       objects.attachRenderbuffer(GL_DEPTH_STENCIL_ATTACHMENT, GL_DEPTH24_STENCIL8, 128, 64, 0);
       return Lines{"Depth Attachment: GL_RENDERBUFFER, 128x64, GL_DEPTH24_STENCIL8, MSAA(0)",
                    "Stencil Attachment: GL_RENDERBUFFER, 128x64, GL_DEPTH24_STENCIL8, MSAA(0)"};
     }},
    {"stencilFormatOutsideTheTable",
     [](GlObjects& objects) {
       // GL accepts this format for a renderbuffer, but the program's table has no name for it, so
       // the line shows its value in hexadecimal.
       objects.attachRenderbuffer(GL_STENCIL_ATTACHMENT, GL_STENCIL_INDEX8, 32, 32, 0);
       return Lines{"Stencil Attachment: GL_RENDERBUFFER, 32x32, Unknown Format(0x8d48), MSAA(0)"};
     }},
    {"severalPointsInOrder",
     [](GlObjects& objects) {
       // Point 1 is a gap between two occupied points, and the lines after it must still appear.
       // GL counts a single-sample texture beside 4-sample renderbuffers as an incomplete
       // framebuffer; a line for each point is expected all the same. GL may also allocate more
       // samples than asked for, so MSAA(4) presumes a driver that gives exactly 4.
       objects.attachTexture(GL_COLOR_ATTACHMENT0, 32, 0, 0);
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT2, GL_RGBA16F, 32, 32, 4);
       objects.attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT16, 32, 32, 4);
       return Lines{"Color Attachment 0: GL_TEXTURE, 32x32, GL_RGBA8",
                    "Color Attachment 2: GL_RENDERBUFFER, 32x32, GL_RGBA16F, MSAA(4)",
                    "Depth Attachment: GL_RENDERBUFFER, 32x32, GL_DEPTH_COMPONENT16, MSAA(4)"};
     }},
};

class FramebufferShapeTest : public ::testing::TestWithParam<Shape> {
 protected:
  GlObjects objects;
};

// The texts searched for include the comma and space after the object type, as the attachment
// lines write them. An empty list mentions nothing.
bool mentions(const Lines& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_P(FramebufferShapeTest, ReportsEveryOccupiedPoint) {
  // This has to come before `build`, which attaches to whatever framebuffer is bound.
  const GLuint framebuffer = objects.makeFramebuffer();
  const Lines expectedLines = GetParam().build(objects);
  // Bindings the report has to replace with 0 when it describes such an object.
  glBindRenderbuffer(GL_RENDERBUFFER, objects.makeRenderbuffer(GL_RGBA8, 4, 4, 0));
  glBindTexture(GL_TEXTURE_2D, objects.makeTexture(4, 0));

  // Capturing starts only now, so nothing printed while the shape was built can get into the
  // compared text.
  test_support::StdoutCapture capture;
  printFramebufferAttachments(framebuffer);

  EXPECT_EQ(capture.text(), expectedReport(expectedLines));
  EXPECT_EQ(glInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(glInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
  // The two object bindings are checked only for the kinds the shape contains. For noAttachments
  // neither is, while the framebuffer bindings above must be 0 for every shape.
  if (mentions(expectedLines, "GL_RENDERBUFFER, ")) {
    EXPECT_EQ(glInteger(GL_RENDERBUFFER_BINDING), 0);
  }
  if (mentions(expectedLines, "GL_TEXTURE, ")) {
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FramebufferShapeTest, ::testing::ValuesIn(shapes),
                         [](const auto& info) { return std::string(info.param.what); });

// The multisample framebuffer exactly as start-up builds it.
TEST(FramebufferAttachmentsTest, ReportsTheProgramsOwnMultisampleFramebuffer) {
  // The program's state is global, so it is copied here and put back below for the tests that run
  // later.
  const AppState saved = appState;
  resetAppState();
  appState.fboSupported = true;
  createRenderTexture();
  {
    // This capture swallows what start-up itself prints. Its block ends before the next capture
    // begins, so the two don't overlap and the second holds one report only.
    test_support::StdoutCapture startUpReport;
    createRenderTargets(appState);
  }

  test_support::StdoutCapture capture;
  printFramebufferAttachments(appState.msaaFramebuffer);
  // The release takes the object names from appState, so it must come before the saved state
  // overwrites them.
  releaseRenderTargets(appState);
  appState = saved;

  EXPECT_EQ(capture.text(),
            expectedReport({"Color Attachment 0: GL_RENDERBUFFER, 256x256, GL_RGB8, MSAA(4)",
                            "Depth Attachment: GL_RENDERBUFFER, 256x256, GL_DEPTH_COMPONENT, "
                            "MSAA(4)"}));
  // Both bindings are read after the release, so they show the state that the report and the
  // release leave together.
  EXPECT_EQ(glInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(glInteger(GL_RENDERBUFFER_BINDING), 0);
}

// A name that is no object gives the fixed text and leaves the binding alone.
TEST(FramebufferAttachmentsTest, DescribesNamesThatAreNoObjects) {
  GlObjects objects;
  // The decoys are made before any name is deleted. GL may hand out a freed name again, and a
  // decoy that received one would turn the "deleted" case into a real object.
  const GLuint decoyTexture = objects.makeTexture(4, 0);
  const GLuint decoyRenderbuffer = objects.makeRenderbuffer(GL_RGBA8, 4, 4, 0);
  GLuint deletedTexture = 0;
  GLuint deletedRenderbuffer = 0;
  glGenTextures(1, &deletedTexture);
  // Binding a generated name for the first time is what creates the object, so the delete below
  // removes a real texture and not just a reserved name. The renderbuffer gets the same treatment.
  glBindTexture(GL_TEXTURE_2D, deletedTexture);
  glDeleteTextures(1, &deletedTexture);
  glGenRenderbuffers(1, &deletedRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, deletedRenderbuffer);
  glDeleteRenderbuffers(1, &deletedRenderbuffer);
  GLuint unboundTexture = 0;
  GLuint unboundRenderbuffer = 0;
  // These may come back with the numbers just deleted. That does no harm, since a name that is
  // never bound is no object either way.
  glGenTextures(1, &unboundTexture);
  glGenRenderbuffers(1, &unboundRenderbuffer);

  const struct {
    const char* what;
    GLuint texture;
    GLuint renderbuffer;
  } names[] = {
      {"zero", 0, 0},
      {"never generated", 0x7fff0000u, 0x7fff0000u},
      {"deleted", deletedTexture, deletedRenderbuffer},
      {"generated but never bound", unboundTexture, unboundRenderbuffer},
  };
  // The decoys are bound only here because the steps above bound other objects, and deleting a
  // bound object resets its binding to 0. With a nonzero name bound, a describe call that bound 0
  // or the name it was given would show.
  glBindTexture(GL_TEXTURE_2D, decoyTexture);
  glBindRenderbuffer(GL_RENDERBUFFER, decoyRenderbuffer);
  for (const auto& name : names) {
    SCOPED_TRACE(name.what);
    EXPECT_EQ(describeTextureAttachment(name.texture), "Not texture object");
    EXPECT_EQ(describeRenderbufferAttachment(name.renderbuffer), "Not Renderbuffer object");
    EXPECT_EQ(static_cast<GLuint>(glInteger(GL_TEXTURE_BINDING_2D)), decoyTexture);
    EXPECT_EQ(static_cast<GLuint>(glInteger(GL_RENDERBUFFER_BINDING)), decoyRenderbuffer);
  }
  // Names that were generated but never bound are still reserved, so they are given back; the
  // deleted pair already was.
  glDeleteTextures(1, &unboundTexture);
  glDeleteRenderbuffers(1, &unboundRenderbuffer);
}

// Written with the names the GL headers give the values, so that a wrong number in the
// program's table shows here instead of being copied.
TEST(FramebufferAttachmentsTest, NamesInternalFormats) {
  // The neighbours at the end catch a range that is one too wide: 0x1900 lies just below
  // GL_STENCIL_INDEX (0x1901), 0x804e just below GL_RGB4 (0x804f) and 0x805c just above GL_RGBA16
  // (0x805b). Unknown values are written in lower-case hexadecimal without padding, so 0 gives
  // 0x0.
  const struct {
    GLenum format;
    const char* name;
  } formats[] = {
      {GL_STENCIL_INDEX, "GL_STENCIL_INDEX"},
      {GL_DEPTH_COMPONENT, "GL_DEPTH_COMPONENT"},
      {GL_ALPHA, "GL_ALPHA"},
      {GL_RGB, "GL_RGB"},
      {GL_RGBA, "GL_RGBA"},
      {GL_LUMINANCE, "GL_LUMINANCE"},
      {GL_LUMINANCE_ALPHA, "GL_LUMINANCE_ALPHA"},
      {GL_R3_G3_B2, "GL_R3_G3_B2"},
      {GL_ALPHA4, "GL_ALPHA4"},
      {GL_ALPHA8, "GL_ALPHA8"},
      {GL_ALPHA12, "GL_ALPHA12"},
      {GL_ALPHA16, "GL_ALPHA16"},
      {GL_LUMINANCE4, "GL_LUMINANCE4"},
      {GL_LUMINANCE8, "GL_LUMINANCE8"},
      {GL_LUMINANCE12, "GL_LUMINANCE12"},
      {GL_LUMINANCE16, "GL_LUMINANCE16"},
      {GL_LUMINANCE4_ALPHA4, "GL_LUMINANCE4_ALPHA4"},
      {GL_LUMINANCE6_ALPHA2, "GL_LUMINANCE6_ALPHA2"},
      {GL_LUMINANCE8_ALPHA8, "GL_LUMINANCE8_ALPHA8"},
      {GL_LUMINANCE12_ALPHA4, "GL_LUMINANCE12_ALPHA4"},
      {GL_LUMINANCE12_ALPHA12, "GL_LUMINANCE12_ALPHA12"},
      {GL_LUMINANCE16_ALPHA16, "GL_LUMINANCE16_ALPHA16"},
      {GL_INTENSITY, "GL_INTENSITY"},
      {GL_INTENSITY4, "GL_INTENSITY4"},
      {GL_INTENSITY8, "GL_INTENSITY8"},
      {GL_INTENSITY12, "GL_INTENSITY12"},
      {GL_INTENSITY16, "GL_INTENSITY16"},
      {GL_RGB4, "GL_RGB4"},
      {GL_RGB5, "GL_RGB5"},
      {GL_RGB8, "GL_RGB8"},
      {GL_RGB10, "GL_RGB10"},
      {GL_RGB12, "GL_RGB12"},
      {GL_RGB16, "GL_RGB16"},
      {GL_RGBA2, "GL_RGBA2"},
      {GL_RGBA4, "GL_RGBA4"},
      {GL_RGB5_A1, "GL_RGB5_A1"},
      {GL_RGBA8, "GL_RGBA8"},
      {GL_RGB10_A2, "GL_RGB10_A2"},
      {GL_RGBA12, "GL_RGBA12"},
      {GL_RGBA16, "GL_RGBA16"},
      {GL_DEPTH_COMPONENT16, "GL_DEPTH_COMPONENT16"},
      {GL_DEPTH_COMPONENT24, "GL_DEPTH_COMPONENT24"},
      {GL_DEPTH_COMPONENT32, "GL_DEPTH_COMPONENT32"},
      {GL_DEPTH_STENCIL, "GL_DEPTH_STENCIL"},
      {GL_RGBA32F, "GL_RGBA32F"},
      {GL_RGB32F, "GL_RGB32F"},
      {GL_RGBA16F, "GL_RGBA16F"},
      {GL_RGB16F, "GL_RGB16F"},
      {GL_DEPTH24_STENCIL8, "GL_DEPTH24_STENCIL8"},
      // Values outside the table, some of them right beside a run.
      {GL_COLOR_INDEX, "Unknown Format(0x1900)"},
      {GL_RED, "Unknown Format(0x1903)"},
      {GL_RGB2_EXT, "Unknown Format(0x804e)"},
      {GL_TEXTURE_RED_SIZE, "Unknown Format(0x805c)"},
      {GL_STENCIL_INDEX8, "Unknown Format(0x8d48)"},
      {GL_R8, "Unknown Format(0x8229)"},
      {GL_SRGB8_ALPHA8, "Unknown Format(0x8c43)"},
      {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "Unknown Format(0x83f3)"},
      {GL_DEPTH_COMPONENT32F, "Unknown Format(0x8cac)"},
      {0, "Unknown Format(0x0)"},
      {0xFFFFFFFFu, "Unknown Format(0xffffffff)"},
  };
  for (const auto& format : formats) {
    // The trace prints the value in decimal, so a failure for 0x1900 is labelled 6400.
    SCOPED_TRACE(format.format);
    EXPECT_EQ(internalFormatName(format.format), format.name);
  }
}

}  // namespace
