// The probe and its picture on the test window's context: they ask their questions with
// objects of their own and leave the context as they found it, bindings, errors and
// drawing state included, so the program could go on drawing after them.
#include "probe/multisample_probe.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "platform/proc_address.h"
#include "probe/sample_position_picture.h"
#include "support/image.h"
#include "support/test_output.h"

namespace {

struct BoundState {
  GLint drawFramebuffer, readFramebuffer, renderbuffer, texture;
  std::array<GLint, 4> viewport;
  GLboolean lighting, depthTest, texturing;
  GLint matrixMode;

  bool operator==(const BoundState& other) const {
    return drawFramebuffer == other.drawFramebuffer && readFramebuffer == other.readFramebuffer &&
           renderbuffer == other.renderbuffer && texture == other.texture &&
           viewport == other.viewport && lighting == other.lighting &&
           depthTest == other.depthTest && texturing == other.texturing &&
           matrixMode == other.matrixMode;
  }
};

std::ostream& operator<<(std::ostream& out, const BoundState& state) {
  return out << "draw " << state.drawFramebuffer << " read " << state.readFramebuffer
             << " renderbuffer " << state.renderbuffer << " texture " << state.texture
             << " viewport " << state.viewport[0] << "," << state.viewport[1] << ","
             << state.viewport[2] << "," << state.viewport[3] << " lighting " << int{state.lighting}
             << " depth " << int{state.depthTest} << " texturing " << int{state.texturing}
             << " matrix " << state.matrixMode;
}

BoundState boundState() {
  BoundState state{};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &state.drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &state.readFramebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &state.renderbuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.texture);
  glGetIntegerv(GL_VIEWPORT, state.viewport.data());
  state.lighting = glIsEnabled(GL_LIGHTING);
  state.depthTest = glIsEnabled(GL_DEPTH_TEST);
  state.texturing = glIsEnabled(GL_TEXTURE_2D);
  glGetIntegerv(GL_MATRIX_MODE, &state.matrixMode);
  return state;
}

TEST(MultisampleProbeTest, AsksWithObjectsOfItsOwnAndLeavesTheContextAsItWas) {
  ASSERT_TRUE(appState.fboSupported);
  DriverCaps caps;
  caps.collect();
  const BoundState before = boundState();
  const MultisampleProbe probe = probeMultisampling(caps, true);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(boundState(), before);
  // The program's own render targets are untouched: still there, still complete.
  EXPECT_TRUE(glIsTexture(appState.renderTexture));
  ASSERT_FALSE(probe.positions.empty());
  // Drawing finds the samples where the driver says, and gives the sample mask back.
  EXPECT_EQ(probe.positions.front().measured, probe.positions.front().positions);
  EXPECT_FALSE(glIsEnabled(GL_SAMPLE_MASK));
  const auto getIntegeri =
      reinterpret_cast<PFNGLGETINTEGERI_VPROC>(platform::lookUpProcAddress("glGetIntegeri_v"));
  ASSERT_NE(getIntegeri, nullptr);
  GLint maskWord = 0;
  getIntegeri(GL_SAMPLE_MASK_VALUE, 0, &maskWord);
  EXPECT_EQ(static_cast<GLuint>(maskWord), ~GLuint{0});

  const std::string path = test_support::testOutputPath("probe-test-positions.png");
  EXPECT_EQ(writeSamplePositionPicture(probe.positions, path), "");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(boundState(), before);
  EXPECT_TRUE(test_support::loadPng(path).has_value());
}

}  // namespace
