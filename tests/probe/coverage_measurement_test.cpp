// The sRGB resolve and the alpha-to-coverage curve on the test window's llvmpipe: what the
// driver does, read back from its own framebuffers, and the state it is left in.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "probe/alpha_coverage_measurement.h"
#include "probe/multisample_probe.h"

namespace {

// Needs the test window's context to be current. Each call collects the capabilities and probes
// anew, so the tests share no results.
MultisampleProbe probed() {
  DriverCaps caps;
  caps.collect();
  return probeMultisampling(caps, appState.fboSupported);
}

TEST(SrgbResolveTest, OnLlvmpipeTheBlitAveragesInLinearLightOnlyWithTheSwitchOnIntoSrgb) {
  ASSERT_TRUE(appState.fboSupported);
  const MultisampleProbe probe = probed();
  // The probe must leave no error pending and the sRGB switch off, though one of its measurements
  // turns that switch on.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  // One row of the probe's table, compared by position, so the order of the rows is part of what
  // is tested.
  struct Expected {
    const char* destination;
    SrgbResolveRow::Switch framebufferSrgb;
    GLint value;
    const char* verdict;
  };
  // llvmpipe (Mesa 22.3): as GL 4.4 asks with the switch on (187: the average of 0 and 1
  // decoded, rounded once more); the stored values averaged with it off; a linear
  // destination is never encoded.
  const Expected expected[] = {
      {"GL_SRGB8_ALPHA8", SrgbResolveRow::Switch::off, srgbEncodedHalf, "encoded"},
      {"GL_SRGB8_ALPHA8", SrgbResolveRow::Switch::on, srgbLinearHalf, "linear"},
      {"GL_RGBA8", SrgbResolveRow::Switch::on, srgbEncodedHalf, "encoded"},
  };
  // An ASSERT, because the loop indexes the probe's rows by the length of the expected table and a
  // shorter result would be read past its end.
  ASSERT_EQ(probe.srgbResolve.size(), std::size(expected));
  for (std::size_t index = 0; index < std::size(expected); ++index) {
    const SrgbResolveRow& row = probe.srgbResolve[index];
    SCOPED_TRACE(std::string(row.destination) + " " + std::to_string(index));
    EXPECT_EQ(std::string(row.format), "GL_SRGB8_ALPHA8");
    EXPECT_EQ(row.samples, 4);
    EXPECT_EQ(std::string(row.destination), expected[index].destination);
    EXPECT_TRUE(row.framebufferSrgb == expected[index].framebufferSrgb);
    EXPECT_EQ(row.unavailable, "");
    // One step of tolerance takes in the extra rounding: the 187 described above passes against
    // 188.
    EXPECT_NEAR(row.value, expected[index].value, 1);
    EXPECT_EQ(std::string(srgbResolveVerdict(row.value)), expected[index].verdict);
  }
}

// Black and white averaged as stored give 127.5 of 255. Averaged in linear light, the half encodes
// to about 187.5. The cases stand at and just beyond the one step allowed around 128 and 188: 187
// and 189 are linear, 186 is not; 129 is encoded, 130 is not.
TEST(SrgbResolveTest, VerdictsAllowOneStep) {
  const std::pair<GLint, const char*> cases[] = {
      {187, "linear"},  {188, "linear"},  {189, "linear"}, {186, "other"},
      {127, "encoded"}, {129, "encoded"}, {130, "other"},  {255, "other"},
  };
  for (const auto& [value, verdict] : cases) {
    EXPECT_EQ(std::string(srgbResolveVerdict(value)), verdict) << value;
  }
}

TEST(AlphaCoverageTest, OnLlvmpipeTheCurveRisesFromNoneToAllSamplesWithoutDithering) {
  ASSERT_TRUE(appState.fboSupported);
  const MultisampleProbe probe = probed();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
  // An ASSERT, since front() on an empty list would be undefined.
  ASSERT_EQ(probe.alphaToCoverage.size(), 1u);
  const AlphaCoverageCurve& curve = probe.alphaToCoverage.front();
  EXPECT_EQ(curve.samples, 4);
  EXPECT_TRUE(curve.perSample);
  EXPECT_EQ(curve.unavailable, "");
  // One more entry than there are steps, because alpha 0 and alpha 1 are both measured. The same
  // check on dithers lets the loop index both lists with one counter.
  ASSERT_EQ(curve.lit.size(), static_cast<std::size_t>(alphaSteps + 1));
  ASSERT_EQ(curve.dithers.size(), curve.lit.size());
  EXPECT_EQ(curve.lit.front(), 0);
  EXPECT_EQ(curve.lit.back(), curve.samples);
  // Starts at 1 because each entry is compared with the one before it. Equal neighbours are
  // allowed: with four samples, alpha 2/64 to 16/64 light one sample just as 1/64 does, and 17/64
  // gives ceil(1.0625), which is 2.
  for (std::size_t step = 1; step < curve.lit.size(); ++step) {
    EXPECT_GE(curve.lit[step], curve.lit[step - 1]) << "alpha " << step << "/" << alphaSteps;
    EXPECT_FALSE(curve.dithers[step]) << "alpha " << step << "/" << alphaSteps;
  }
  // llvmpipe lights ceil(4 alpha) samples.
  EXPECT_EQ(alphaCoverageSteps(curve),
            "0 from 0, 1 from 1/64, 2 from 17/64, 3 from 33/64, 4 from 49/64");
  // The summary must agree with the flags checked step by step in the loop.
  EXPECT_EQ(alphaCoverageDithering(curve), "no");
}

}  // namespace
