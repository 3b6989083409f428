// Tests of the start-up steps on the test window's real context: the fixed GL state, the
// render texture, and the render targets and their release.
#define GL_GLEXT_PROTOTYPES
#include "desktop/startup.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fixed/state.h"
#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"
#include "platform/proc_address.h"
#include "support/stdout_capture.h"

namespace {

// For state that is a single value: glGetIntegerv writes as many integers as the name has, and
// there is room for one here.
GLint glInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Keeps every test from leaking state into the next one of the same process: the GL
// state that start-up sets, the model-view matrix, AppState and the entry points.
class StartupTest : public ::testing::Test {
 protected:
  // The attribute stacks do not hold matrices, so the model-view matrix is pushed on its own
  // stack. They do not hold framebuffer and renderbuffer bindings either, which is why the tests
  // that bind those go back to 0 themselves.
  void SetUp() override {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Pixel store settings such as GL_UNPACK_ALIGNMENT are client state, which glPushAttrib does
    // not save.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // glLightfv transforms a position by the matrix current at the call, so the identity has to be
    // in place before a test runs setUpGlState.
    glLoadIdentity();
    resetAppState();
  }

  // Undoes SetUp in reverse. The matrix mode is selected again because a test may have changed it,
  // and glPopMatrix pops the stack of the current mode; glPopAttrib comes last and brings back the
  // mode from before SetUp.
  void TearDown() override {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    appState = savedState;
    extensionEntryPoints = savedEntryPoints;
  }

  // Copied while the fixture is constructed, which googletest does afresh for each test and before
  // SetUp, so the copy holds the state from before resetAppState.
  const AppState savedState = appState;
  const ExtensionEntryPoints savedEntryPoints = extensionEntryPoints;
};

TEST_F(StartupTest, SetUpGlStateLeavesTheStateItPromises) {
  const struct {
    GLenum capability;
    bool enabled;
  } capabilities[] = {
      {GL_DEPTH_TEST, true},     {GL_LIGHTING, true},     {GL_LIGHT0, true},
      {GL_TEXTURE_2D, true},     {GL_CULL_FACE, true},    {GL_MULTISAMPLE, true},
      {GL_COLOR_MATERIAL, true}, {GL_LINE_SMOOTH, false}, {GL_POLYGON_SMOOTH, false},
  };
  // Everything it sets starts out different, so that nothing passes by default.
  for (const auto& capability : capabilities) {
    if (capability.enabled) glDisable(capability.capability);
  }
  // Many of the values expected below are also GL's defaults: smooth shading, an unpack alignment
  // of 4, a clear depth of 1. On a fresh context they would read back right even if setUpGlState
  // made no call at all.
  glShadeModel(GL_FLAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (GLenum hint :
       {GL_PERSPECTIVE_CORRECTION_HINT, GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT}) {
    glHint(hint, GL_FASTEST);
  }
  glColorMaterial(GL_FRONT, GL_EMISSION);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClearStencil(5);
  glClearDepth(0.25);
  glDepthFunc(GL_GREATER);
  const GLfloat odd[] = {0.3f, 0.4f, 0.5f, 0.6f};
  for (GLenum parameter : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION}) {
    glLightfv(GL_LIGHT0, parameter, odd);
  }

  setUpGlState();

  for (const auto& capability : capabilities) {
    // The trace shows the enum as a decimal number: a failure on GL_DEPTH_TEST, 0x0B71, is
    // reported with 2929.
    SCOPED_TRACE(capability.capability);
    EXPECT_EQ(glIsEnabled(capability.capability) == GL_TRUE, capability.enabled);
  }

  const struct {
    GLenum name;
    GLint value;
  } integers[] = {
      {GL_DEPTH_FUNC, GL_LEQUAL},
      {GL_SHADE_MODEL, GL_SMOOTH},
      {GL_UNPACK_ALIGNMENT, 4},
      {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
      {GL_LINE_SMOOTH_HINT, GL_NICEST},
      {GL_POLYGON_SMOOTH_HINT, GL_NICEST},
      {GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
      {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
      {GL_CULL_FACE_MODE, GL_BACK},
      {GL_FRONT_FACE, GL_CCW},
      {GL_STENCIL_CLEAR_VALUE, 0},
  };
  for (const auto& integer : integers) {
    SCOPED_TRACE(integer.name);
    EXPECT_EQ(glInteger(integer.name), integer.value);
  }

  GLfloat clearColor[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  // As vectors, the four components are compared in one check and printed together when they
  // differ.
  EXPECT_EQ(std::vector<GLfloat>(clearColor, clearColor + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
  GLfloat clearDepth = 0.0f;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  EXPECT_EQ(clearDepth, 1.0f);

  // Set under the identity model-view matrix, the position reads back unchanged in eye
  // space: a directional light from the upper left front.
  const struct {
    GLenum parameter;
    std::vector<GLfloat> value;
  } lightParameters[] = {
      {GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1.0f}},
      {GL_DIFFUSE, {0.7f, 0.7f, 0.7f, 1.0f}},
      {GL_SPECULAR, {1.0f, 1.0f, 1.0f, 1.0f}},
      {GL_POSITION, {-1.0f, 1.0f, 1.0f, 0.0f}},
  };
  for (const auto& light : lightParameters) {
    SCOPED_TRACE(light.parameter);
    GLfloat value[4] = {};
    glGetLightfv(GL_LIGHT0, light.parameter, value);
    EXPECT_EQ(std::vector<GLfloat>(value, value + 4), light.value);
  }
}

TEST_F(StartupTest, CreateRenderTextureMakesTheTextureAndUnbindsIt) {
  // With another texture bound beforehand, a binding of 0 afterwards must come from
  // createRenderTexture; had it left the binding alone, the query would return the decoy.
  GLuint decoy = 0;
  glGenTextures(1, &decoy);
  glBindTexture(GL_TEXTURE_2D, decoy);

  createRenderTexture();

  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);
  // Deleted after the binding has been read, since deleting a bound texture resets its binding to
  // 0 and the check above would then pass in any case.
  glDeleteTextures(1, &decoy);
  ASSERT_NE(appState.renderTexture, 0u);
  // A name from glGenTextures counts as a texture once it has been bound, so this fails for an id
  // that was merely reserved.
  ASSERT_EQ(glIsTexture(appState.renderTexture), GL_TRUE);

  glBindTexture(GL_TEXTURE_2D, appState.renderTexture);
  const struct {
    GLenum name;
    GLint value;
  } levelZero[] = {
      {GL_TEXTURE_WIDTH, 256},
      {GL_TEXTURE_HEIGHT, 256},
      {GL_TEXTURE_INTERNAL_FORMAT, GL_RGBA8},
  };
  for (const auto& parameter : levelZero) {
    SCOPED_TRACE(parameter.name);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter.name, &value);
    EXPECT_EQ(value, parameter.value);
  }
  const struct {
    GLenum name;
    GLint value;
  } parameters[] = {
      {GL_TEXTURE_MAG_FILTER, GL_LINEAR},    {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
      {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
      {GL_GENERATE_MIPMAP, GL_TRUE},
  };
  for (const auto& parameter : parameters) {
    SCOPED_TRACE(parameter.name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter.name, &value);
    EXPECT_EQ(value, parameter.value);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Has to happen before TearDown, which overwrites appState and with it the id needed to delete
  // the texture.
  releaseRenderTargets(appState);
}

// One attachment point of a framebuffer and what is expected there. A type of GL_NONE means the
// point must be empty, and the object is then not compared.
struct Attachment {
  const char* what;
  GLuint framebuffer;
  GLenum point;
  GLint type;
  GLuint object;  // 0 where nothing is attached
};

// The storage expected of one renderbuffer, whose size is 256x256 in all rows; samples is 0 for a
// single-sampled one.
struct RenderbufferStorage {
  const char* what;
  GLuint renderbuffer;
  GLenum format;
  GLint samples;
};

// Creates the targets, checks ids, bindings, attachments, completeness, storage and the printed
// report, then releases them and checks that both the ids and the GL objects are gone.
TEST_F(StartupTest, CreatesAndReleasesTheRenderTargets) {
  // Release depends on this flag as well as creation: the next test leaves it as resetAppState
  // does and expects the framebuffer objects to survive.
  appState.fboSupported = true;
  // Comes before createRenderTargets because the texture framebuffer is expected to have this
  // texture as its colour attachment.
  createRenderTexture();
  test_support::StdoutCapture capture;
  createRenderTargets(appState);
  const std::string output = capture.text();

  // Release sets the ids in appState to 0, so the old names are kept here. Asking glIsTexture and
  // its kin about 0 would give GL_FALSE whether or not anything had been deleted.
  const AppState made = appState;
  const GLuint framebuffers[] = {made.msaaFramebuffer, made.textureFramebuffer};
  const GLuint renderbuffers[] = {made.msaaColorRenderbuffer, made.msaaDepthRenderbuffer,
                                  made.textureDepthRenderbuffer};
  for (GLuint framebuffer : framebuffers) {
    // Fatal, because binding 0 further down would select the window's own framebuffer and the
    // queries would describe that instead.
    ASSERT_NE(framebuffer, 0u);
    EXPECT_EQ(glIsFramebuffer(framebuffer), GL_TRUE);
  }
  for (GLuint renderbuffer : renderbuffers) {
    ASSERT_NE(renderbuffer, 0u);
    EXPECT_EQ(glIsRenderbuffer(renderbuffer), GL_TRUE);
  }
  EXPECT_NE(made.msaaFramebuffer, made.textureFramebuffer);
  EXPECT_NE(made.msaaColorRenderbuffer, made.msaaDepthRenderbuffer);
  EXPECT_NE(made.msaaDepthRenderbuffer, made.textureDepthRenderbuffer);
  EXPECT_NE(made.msaaColorRenderbuffer, made.textureDepthRenderbuffer);
  // Drawing and reading have separate bindings; a target left on either would redirect later
  // drawing or read-back away from the window.
  EXPECT_EQ(glInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(glInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(glInteger(GL_RENDERBUFFER_BINDING), 0);

  const Attachment attachments[] = {
      {"msaa colour", made.msaaFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
       made.msaaColorRenderbuffer},
      {"msaa colour 1", made.msaaFramebuffer, GL_COLOR_ATTACHMENT1, GL_NONE, 0},
      {"msaa depth", made.msaaFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
       made.msaaDepthRenderbuffer},
      {"msaa stencil", made.msaaFramebuffer, GL_STENCIL_ATTACHMENT, GL_NONE, 0},
      {"texture colour", made.textureFramebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE,
       made.renderTexture},
      {"texture colour 1", made.textureFramebuffer, GL_COLOR_ATTACHMENT1, GL_NONE, 0},
      {"texture depth", made.textureFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
       made.textureDepthRenderbuffer},
      {"texture stencil", made.textureFramebuffer, GL_STENCIL_ATTACHMENT, GL_NONE, 0},
  };
  for (const Attachment& attachment : attachments) {
    SCOPED_TRACE(attachment.what);
    glBindFramebuffer(GL_FRAMEBUFFER, attachment.framebuffer);
    // GL_NONE is 0, so starting from -1 keeps a query that wrote nothing from passing as an empty
    // attachment point. The level and the renderbuffer parameters below start at -1 for the same
    // reason, as 0 is an expected value there too.
    GLint type = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment.point,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, attachment.type);
    if (attachment.type == GL_NONE) continue;
    GLint object = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment.point,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &object);
    EXPECT_EQ(static_cast<GLuint>(object), attachment.object);
    if (attachment.type == GL_TEXTURE) {
      GLint level = -1;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment.point,
                                            GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
      EXPECT_EQ(level, 0);
    }
  }
  for (GLuint framebuffer : framebuffers) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Colour and depth of the multisample framebuffer carry the same sample count, without which it
  // would not be complete.
  const RenderbufferStorage storages[] = {
      {"msaa colour", made.msaaColorRenderbuffer, GL_RGB8, 4},
      {"msaa depth", made.msaaDepthRenderbuffer, GL_DEPTH_COMPONENT, 4},
      {"texture depth", made.textureDepthRenderbuffer, GL_DEPTH_COMPONENT, 0},
  };
  for (const RenderbufferStorage& storage : storages) {
    SCOPED_TRACE(storage.what);
    glBindRenderbuffer(GL_RENDERBUFFER, storage.renderbuffer);
    const struct {
      GLenum name;
      GLint value;
    } parameters[] = {
        {GL_RENDERBUFFER_WIDTH, 256},
        {GL_RENDERBUFFER_HEIGHT, 256},
        {GL_RENDERBUFFER_INTERNAL_FORMAT, static_cast<GLint>(storage.format)},
        {GL_RENDERBUFFER_SAMPLES, storage.samples},
    };
    for (const auto& parameter : parameters) {
      SCOPED_TRACE(parameter.name);
      GLint value = -1;
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, parameter.name, &value);
      EXPECT_EQ(value, parameter.value);
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);

  // The multisample framebuffer's report, then its verdict.
  EXPECT_EQ(output.rfind("\n===== FBO STATUS =====\n", 0), 0u) << output;
  // The depth line is matched up to its size only, so the name printed for the depth format is
  // left open.
  EXPECT_NE(output.find("\nColor Attachment 0: GL_RENDERBUFFER, 256x256, GL_RGB8, MSAA(4)\n"
                        "Depth Attachment: GL_RENDERBUFFER, 256x256, "),
            std::string::npos)
      << output;
  // The ending is 31 characters long. For a report of 100 the comparison starts at 69; for one of
  // 10, std::min makes it start at 0, where a plain subtraction would wrap round and substr would
  // throw.
  const std::string ending = "MSAA(4)\n\nFramebuffer complete.\n";
  EXPECT_EQ(output.substr(output.size() - std::min(output.size(), ending.size())), ending)
      << output;

  releaseRenderTargets(appState);

  for (GLuint id : {appState.renderTexture, appState.msaaFramebuffer, appState.textureFramebuffer,
                    appState.msaaColorRenderbuffer, appState.msaaDepthRenderbuffer,
                    appState.textureDepthRenderbuffer}) {
    EXPECT_EQ(id, 0u);
  }
  EXPECT_EQ(glIsTexture(made.renderTexture), GL_FALSE);
  for (GLuint framebuffer : framebuffers) EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE);
  for (GLuint renderbuffer : renderbuffers) EXPECT_EQ(glIsRenderbuffer(renderbuffer), GL_FALSE);
}

// Here fboSupported stays as resetAppState leaves it, and release must then pass over the
// framebuffer and renderbuffer ids, neither zeroing them nor deleting their objects.
TEST_F(StartupTest, ReleaseWithoutFramebufferObjectsDeletesOnlyTheTexture) {
  createRenderTexture();
  const GLuint texture = appState.renderTexture;
  // Objects under the framebuffer ids, which must be left alone.
  glGenFramebuffers(1, &appState.msaaFramebuffer);
  // glGenFramebuffers only reserves a name; the first bind creates the object. Without it
  // glIsFramebuffer would answer GL_FALSE below even though nothing had been deleted. The
  // renderbuffer is bound once for the same reason.
  glBindFramebuffer(GL_FRAMEBUFFER, appState.msaaFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGenRenderbuffers(1, &appState.msaaColorRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, appState.msaaColorRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const AppState made = appState;

  releaseRenderTargets(appState);

  EXPECT_EQ(appState.renderTexture, 0u);
  EXPECT_EQ(glIsTexture(texture), GL_FALSE);
  EXPECT_EQ(appState.msaaFramebuffer, made.msaaFramebuffer);
  EXPECT_EQ(appState.msaaColorRenderbuffer, made.msaaColorRenderbuffer);
  EXPECT_EQ(glIsFramebuffer(made.msaaFramebuffer), GL_TRUE);
  EXPECT_EQ(glIsRenderbuffer(made.msaaColorRenderbuffer), GL_TRUE);
  // Release has left these two alone, so the test deletes them itself before TearDown replaces the
  // ids in appState.
  glDeleteFramebuffers(1, &made.msaaFramebuffer);
  glDeleteRenderbuffers(1, &made.msaaColorRenderbuffer);
}

}  // namespace
