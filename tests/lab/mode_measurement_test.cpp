// Every lab mode measured as the benchmark and the page measure it, in a core window of
// its own and in both colour spaces: the edge pattern's errors held to the bounds the field
// accepts for each mode's samples per pixel, the scene's edge error of each mode between
// off's and the reference's, the moving pattern's flicker, taa converged, each subject
// showing what its mode fixes, and the figures' JSON.
#include "lab/mode_measurement.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "frame/app_state.h"
#include "gl/entry_points.h"
#include "gl/extension_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/lab_controls.h"
#include "lab_window.h"

namespace {

struct SamplePositionQuery {
  PFNGLGETMULTISAMPLEFVPROC glGetMultisamplefv = nullptr;
};

constexpr EntryPoint<SamplePositionQuery> samplePositionTable[] = {
    MSAA_CUBE_ENTRY_POINT(SamplePositionQuery, glGetMultisamplefv)};

// The positions llvmpipe reports for the window's multisample framebuffer, which the
// probe's drawing finds the same (its own tests): where the benchmark passes the probe's.
std::vector<MsaaSampleOffsets> reportedSampleOffsets(GLuint multisampleFramebuffer) {
  SamplePositionQuery query;
  if (!loadEntryPoints(query, samplePositionTable, std::size(samplePositionTable))) return {};
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  MsaaSampleOffsets count;
  count.samples = samples;
  for (GLint index = 0; index < samples; ++index) {
    GLfloat position[2] = {0.0f, 0.0f};
    query.glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(index), position);
    count.offsets.push_back({position[0], position[1]});
  }
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return {count};
}

class ModeMeasurementTest : public test_support::LabWindowTest {
 protected:
  static const ModeMeasurementReport& report() {
    static const ModeMeasurementReport measured = [] {
      const ModeMeasurementReport& figures =
          measureAllModes(3, reportedSampleOffsets(targets.msaaFramebuffer));
      // The figures, for the README's table.
      printModeMeasurement(figures, std::cout);
      return figures;
    }();
    return measured;
  }

  // The row of `mode` (at `samples` for an msaa mode) in a colour space, or null.
  static const ModeFigures* row(int mode, int samples = 0, bool linearLight = false,
                                bool converged = false) {
    for (const ModeFigures& figures : report().modes) {
      if (figures.mode == mode && figures.msaaSamples == samples &&
          figures.linearLight == linearLight && figures.converged == converged) {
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
  // Resolving and averaging change nothing where the pattern is solid; the wider resolve
  // filters reach into the pixels beside an edge, as fxaa's blend does.
  for (const ModeFigures& figures : report().modes) {
    if (figures.mode == aaFxaa || figures.mode == aaMsaaTent || figures.mode == aaMsaaGaussian ||
        figures.mode == aaMsaaBlackmanHarris) {
      continue;
    }
    EXPECT_LE(figures.pattern.solidLargestSteps, 1) << modeFiguresName(figures);
  }
}

// The pattern's exact coverage, and the 16 x 16 reference beside it, in both spaces; each
// mode against it as the field's figures for this pattern have it (black on white, gamma).
TEST_F(ModeMeasurementTest, ThePatternIsMeasuredAgainstItsExactCoverage) {
  ASSERT_TRUE(report().referenceMade);
  EXPECT_EQ(report().exactPartialPixels, 8040);
  for (const double rms : report().supersampledReferenceRms) {
    EXPECT_GT(rms, 0.0);
    EXPECT_LT(rms, 0.005);
  }
  struct Case {
    int mode, samples;
    double rms;
  };
  for (const Case& c : {Case{aaOff, 0, 0.2493}, Case{aaMsaa, 4, 0.0946}, Case{aaSsaa2, 0, 0.0882},
                        Case{aaSsaa3, 0, 0.0476}, Case{aaSsaa4, 0, 0.0306}}) {
    const ModeFigures* figures = row(c.mode, c.samples);
    ASSERT_NE(figures, nullptr) << aaModes[c.mode].name;
    EXPECT_EQ(figures->pattern.partialPixels, 8040);
    EXPECT_NEAR(figures->pattern.partialRms, c.rms, 0.00005) << modeFiguresName(*figures);
    // The point samples at the mode's own positions give the same figure.
    EXPECT_NEAR(figures->predictionRms, c.rms, 0.0005) << modeFiguresName(*figures);
  }
}

// Every mode that averages its samples draws what its samples predict, but for a few
// pixels whose samples lie on an edge; each bound is the one of its own samples per pixel.
// fxaa has no grid: it is held to its own figures here, within 0.005 RMS and 15 steps;
// the pattern is all full contrast, so only the scene shows what its thresholds pass.
TEST_F(ModeMeasurementTest, EachAveragingModeDrawsWhatItsSamplesPredictAndFxaaItsOwnFigures) {
  ASSERT_TRUE(report().referenceMade);
  const int onePercent = imageSize * imageSize / 100;
  for (const char* name : {"off", "msaa", "msaa-sample-shading", "ssaa2", "ssaa3", "ssaa4"}) {
    const int mode = findAaMode(name);
    ASSERT_GE(mode, 0) << name;
    int rows = 0;
    for (const ModeFigures& figures : report().modes) {
      if (figures.mode != mode) continue;
      ++rows;
      SCOPED_TRACE(modeFiguresName(figures) + " " + colourSpaceName(figures.linearLight));
      ASSERT_TRUE(figures.hasPrediction);
      EXPECT_LE(figures.prediction.pixelsOff, onePercent);
    }
    EXPECT_GE(rows, 2) << name;  // in both spaces
  }
  for (const ModeFigures& figures : report().modes) {
    SCOPED_TRACE(modeFiguresName(figures) + " " + colourSpaceName(figures.linearLight));
    EXPECT_EQ(figures.patternBound, edgeErrorBound(figures.samplesPerPixel));
  }
  struct Fxaa {
    bool linearLight;
    double rms;
    int solidSteps;
    double sceneRms;
  };
  for (const Fxaa& c : {Fxaa{false, 0.1299, 105, 0.0931}, Fxaa{true, 0.1306, 172, 0.1169}}) {
    const ModeFigures* fxaa = row(aaFxaa, 0, c.linearLight);
    ASSERT_NE(fxaa, nullptr);
    SCOPED_TRACE(colourSpaceName(c.linearLight));
    EXPECT_FALSE(fxaa->hasPrediction);
    EXPECT_NEAR(fxaa->pattern.partialRms, c.rms, 0.005);
    EXPECT_NEAR(fxaa->pattern.solidLargestSteps, c.solidSteps, 15);
    EXPECT_NEAR(fxaa->sceneRms, c.sceneRms, 0.005);
  }
}

// Shading every sample on its own changes nothing on the flat pattern but the model's
// shading inside its outline, which comes nearer the reference's.
TEST_F(ModeMeasurementTest, SampleShadingBringsTheScenesErrorBelowMsaasAtTheSameCount) {
  for (const bool linearLight : {false, true}) {
    const ModeFigures* msaa = row(aaMsaa, 4, linearLight);
    const ModeFigures* shaded = row(aaMsaaSampleShading, 4, linearLight);
    ASSERT_NE(msaa, nullptr);
    ASSERT_NE(shaded, nullptr);
    EXPECT_EQ(shaded->pattern.partialRms, msaa->pattern.partialRms);
    EXPECT_LT(shaded->sceneRms, msaa->sceneRms * 0.97) << colourSpaceName(linearLight);
  }
}

// What the times are, not how long they take: medians inside their quartiles, and off's
// ratio to itself in every round exactly 1.
TEST_F(ModeMeasurementTest, TimesAreMediansOfTheRoundsWithTheirSpreadAndARatioToOff) {
  ASSERT_TRUE(report().timerQueries);
  for (const ModeFigures& figures : report().modes) {
    SCOPED_TRACE(modeFiguresName(figures) + " " + colourSpaceName(figures.linearLight));
    for (const TimeSpread* spread :
         {&figures.cpu, &figures.gpu, &figures.complete, &figures.ratioToOff}) {
      EXPECT_GT(spread->low, 0.0);
      EXPECT_LE(spread->low, spread->median);
      EXPECT_LE(spread->median, spread->high);
    }
    EXPECT_EQ(figures.gpuMs, figures.gpu.median);
    EXPECT_EQ(figures.completeMs, figures.complete.median);
    if (figures.mode != aaOff) continue;
    EXPECT_EQ(figures.ratioToOff.low, 1.0);
    EXPECT_EQ(figures.ratioToOff.high, 1.0);
  }
}

TEST_F(ModeMeasurementTest, EveryModesSceneErrorLiesBetweenOffsAndTheReferencesAndSsaa4BeatsMsaa) {
  ASSERT_TRUE(report().referenceMade);
  for (const bool linearLight : {false, true}) {
    SCOPED_TRACE(colourSpaceName(linearLight));
    const ModeFigures* off = row(aaOff, 0, linearLight);
    ASSERT_NE(off, nullptr);
    for (const ModeFigures& figures : report().modes) {
      // One frame of taa is one jittered sample a pixel: it buys nothing until its history
      // has converged (tests/lab/temporal_aa_test.cpp).
      if (figures.mode == aaOff || figures.mode == aaTaa || figures.linearLight != linearLight) {
        continue;
      }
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
    EXPECT_EQ(a.flicker, b.flicker);
    EXPECT_EQ(a.sceneFlicker, b.sceneFlicker);
  }
}

// The pattern and the model moved by eighths of a pixel: a mode's error there changes from
// frame to frame the less, the more samples it takes.
TEST_F(ModeMeasurementTest, ThePatternFlickersLessAsItMovesTheMoreSamplesAMode) {
  ASSERT_TRUE(report().referenceMade);
  struct Case {
    int steadier, steadierSamples, worse, worseSamples;
  };
  for (const bool linearLight : {false, true}) {
    SCOPED_TRACE(colourSpaceName(linearLight));
    for (const Case& c :
         {Case{aaSsaa4, 0, aaOff, 0}, Case{aaMsaa, 4, aaOff, 0}, Case{aaSsaa4, 0, aaMsaa, 4}}) {
      const ModeFigures* steadier = row(c.steadier, c.steadierSamples, linearLight);
      const ModeFigures* worse = row(c.worse, c.worseSamples, linearLight);
      ASSERT_NE(steadier, nullptr);
      ASSERT_NE(worse, nullptr);
      EXPECT_GT(steadier->flicker, 0.0) << modeFiguresName(*steadier);
      EXPECT_LT(steadier->flicker, worse->flicker * 0.75)
          << modeFiguresName(*steadier) << " against " << modeFiguresName(*worse);
      EXPECT_GT(steadier->sceneFlicker, 0.0) << modeFiguresName(*steadier);
      EXPECT_LT(steadier->sceneFlicker, worse->sceneFlicker)
          << "scene: " << modeFiguresName(*steadier) << " against " << modeFiguresName(*worse);
    }
  }
}

// One frame of taa is one jittered sample a pixel, no better than off; four cycles of its
// phases on the still pattern bring it within the bound of nine samples a pixel.
TEST_F(ModeMeasurementTest, TaaIsMeasuredAsOneFrameAndConvergedOnTheStillPattern) {
  ASSERT_TRUE(report().referenceMade);
  for (const bool linearLight : {false, true}) {
    SCOPED_TRACE(colourSpaceName(linearLight));
    const ModeFigures* frame = row(aaTaa, 0, linearLight);
    const ModeFigures* converged = row(aaTaa, 0, linearLight, true);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(converged, nullptr);
    EXPECT_EQ(modeFiguresName(*converged), "taa converged");
    EXPECT_EQ(converged - frame, 1);  // beside it
    EXPECT_GT(frame->pattern.partialRms, edgeErrorBound(2));
    EXPECT_GT(converged->pattern.partialRms, 0.0);
    EXPECT_LE(converged->pattern.partialRms, edgeErrorBound(9));
    EXPECT_LT(converged->sceneRms, frame->sceneRms);
    EXPECT_GT(converged->flicker, 0.0);
  }
}

// What each subject is for, as the JSON has it in gamma: sample shading smooths the glossy
// teapot's shading, supersampling the texture inside the outline, alpha to coverage the
// fence's wires.
TEST_F(ModeMeasurementTest, TheJsonShowsWhatEachSubjectsModeFixes) {
  ASSERT_TRUE(report().referenceMade);
  const nlohmann::ordered_json document = modeMeasurementJson(report(), "mode-measurement-test");
  const auto subjectRms = [&](const std::string& mode, const char* subject) {
    for (const auto& figures : document.at("modes")) {
      if (figures.at("mode") != mode || figures.at("color_space") != "gamma") continue;
      const auto& samples = figures.at("msaa_samples");
      if (!samples.is_null() && samples != 4) continue;
      return figures.at("subjects").at(subject).get<double>();
    }
    ADD_FAILURE() << "no row of " << mode;
    return 0.0;
  };
  struct Claim {
    const char* subject;
    const char* better;
    const char* worse;
  };
  for (const Claim& c : {Claim{"glossy", "msaa-sample-shading", "msaa"},
                         Claim{"texture", "ssaa4", "msaa"}, Claim{"fence", "msaa-a2c", "msaa"}}) {
    SCOPED_TRACE(c.subject);
    EXPECT_GT(subjectRms(c.better, c.subject), 0.0);
    EXPECT_LT(subjectRms(c.better, c.subject), subjectRms(c.worse, c.subject)) << c.better;
  }
}

}  // namespace
