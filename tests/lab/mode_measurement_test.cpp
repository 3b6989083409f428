// Every lab mode measured as the benchmark and the page measure it, in a core window of
// its own and in both colour spaces: the edge pattern's errors held to the bounds the field
// accepts for each mode's samples per pixel, the scene's edge error of each mode between
// off's and the reference's, and the figures' JSON.
#include "lab/mode_measurement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "frame/app_state.h"
#include "lab/aa_modes.h"
#include "lab/lab_controls.h"
#include "lab_window.h"

namespace {

class ModeMeasurementTest : public test_support::LabWindowTest {
 protected:
  static const ModeMeasurementReport& report() {
    static const ModeMeasurementReport measured = [] {
      const ModeMeasurementReport& figures = measureAllModes(3);
      // The figures, for the README's table.
      printModeMeasurement(figures, std::cout);
      return figures;
    }();
    return measured;
  }

  // The row of `mode` (at `samples` for an msaa mode) in a colour space, or null.
  static const ModeFigures* row(int mode, int samples = 0, bool linearLight = false) {
    for (const ModeFigures& figures : report().modes) {
      if (figures.mode == mode && figures.msaaSamples == samples &&
          figures.linearLight == linearLight) {
        return &figures;
      }
    }
    return nullptr;
  }
};

TEST_F(ModeMeasurementTest, EveryModeIsMeasuredInBothColourSpacesGammaFirst) {
  ASSERT_TRUE(report().linearLightMeasured) << report().linearLightReason;
  const std::vector<ModeFigures>& modes = report().modes;
  ASSERT_EQ(modes.size() % 2, 0u);
  const std::size_t half = modes.size() / 2;
  for (std::size_t index = 0; index < half; ++index) {
    SCOPED_TRACE(modeFiguresName(modes[index]));
    EXPECT_FALSE(modes[index].linearLight);
    EXPECT_TRUE(modes[half + index].linearLight);
    EXPECT_EQ(modeFiguresName(modes[index]), modeFiguresName(modes[half + index]));
  }
}

TEST_F(ModeMeasurementTest, ThePatternsErrorsHoldTheBoundsOfTheirSamplesPerPixel) {
  ASSERT_TRUE(report().referenceMade);
  struct Case {
    int mode, samples, samplesPerPixel;
    bool linearLight;
  };
  for (const Case& c :
       {Case{aaMsaa, 4, 4, false}, Case{aaSsaa2, 0, 4, false}, Case{aaSsaa4, 0, 16, false},
        Case{aaMsaa, 4, 4, true}, Case{aaSsaa2, 0, 4, true}, Case{aaSsaa4, 0, 16, true}}) {
    const ModeFigures* figures = row(c.mode, c.samples, c.linearLight);
    ASSERT_NE(figures, nullptr) << aaModes[c.mode].name;
    SCOPED_TRACE(modeFiguresName(*figures) + " " + colourSpaceName(c.linearLight));
    EXPECT_EQ(figures->samplesPerPixel, c.samplesPerPixel);
    EXPECT_GT(figures->pattern.partialRms, 0.0);
    EXPECT_LE(figures->pattern.partialRms, edgeErrorBound(c.samplesPerPixel));
    EXPECT_TRUE(figures->withinBound());
  }
  for (const bool linearLight : {false, true}) {
    const ModeFigures* off = row(aaOff, 0, linearLight);
    const ModeFigures* fxaa = row(aaFxaa, 0, linearLight);
    ASSERT_NE(off, nullptr);
    ASSERT_NE(fxaa, nullptr);
    EXPECT_GT(off->pattern.partialRms, edgeErrorBound(2));
    EXPECT_LT(fxaa->pattern.partialRms, off->pattern.partialRms);
  }
  // Resolving and averaging change nothing where the pattern is solid.
  for (const ModeFigures& figures : report().modes) {
    if (figures.mode == aaFxaa) continue;
    EXPECT_LE(figures.pattern.solidLargestSteps, 1) << modeFiguresName(figures);
  }
}

TEST_F(ModeMeasurementTest, EveryModesSceneErrorLiesBetweenOffsAndTheReferencesAndSsaa4BeatsMsaa) {
  ASSERT_TRUE(report().referenceMade);
  for (const bool linearLight : {false, true}) {
    SCOPED_TRACE(colourSpaceName(linearLight));
    const ModeFigures* off = row(aaOff, 0, linearLight);
    ASSERT_NE(off, nullptr);
    for (const ModeFigures& figures : report().modes) {
      if (figures.mode == aaOff || figures.linearLight != linearLight) continue;
      EXPECT_GT(figures.sceneRms, 0.0) << modeFiguresName(figures);
      EXPECT_LT(figures.sceneRms, off->sceneRms) << modeFiguresName(figures);
    }
    const ModeFigures* msaa = row(aaMsaa, shownMsaaSamples(appState), linearLight);
    ASSERT_NE(msaa, nullptr);
    EXPECT_LT(row(aaSsaa4, 0, linearLight)->sceneRms, msaa->sceneRms);
    EXPECT_LT(row(aaSsaa4, 0, linearLight)->sceneRms, row(aaSsaa2, 0, linearLight)->sceneRms);
  }
}

TEST_F(ModeMeasurementTest, TheFiguresDoNotDependOnTheProgramsStateWhichComesBackAfter) {
  const ModeMeasurementReport first = report();
  const GLuint msaaFramebuffer = targets.msaaFramebuffer;
  appState.drawMode = 1;  // wireframe
  setLabModeA(aaSsaa3);
  labState.shown = false;
  const ModeMeasurementReport& again = measureAllModes(1);
  EXPECT_EQ(appState.drawMode, 1);
  EXPECT_EQ(labState.mode[labHalfA], aaSsaa3);
  EXPECT_FALSE(labState.shown);
  EXPECT_EQ(targets.msaaFramebuffer, msaaFramebuffer);
  appState.drawMode = 0;
  ASSERT_EQ(again.modes.size(), first.modes.size());
  for (std::size_t index = 0; index < first.modes.size(); ++index) {
    const ModeFigures& a = first.modes[index];
    const ModeFigures& b = again.modes[index];
    SCOPED_TRACE(modeFiguresName(a));
    EXPECT_EQ(modeFiguresName(a), modeFiguresName(b));
    EXPECT_EQ(a.linearLight, b.linearLight);
    EXPECT_EQ(a.pattern.partialRms, b.pattern.partialRms);
    EXPECT_EQ(a.pattern.solidLargestSteps, b.pattern.solidLargestSteps);
    EXPECT_EQ(a.sceneRms, b.sceneRms);
  }
}

}  // namespace
