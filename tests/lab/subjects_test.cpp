// The lab's subjects against their 16 x 16 supersampled references on llvmpipe: each
// shows what its mode fixes (sample shading the glossy teapot's shading, supersampling
// the texture between the edges, alpha to coverage the fence's wires), every mode draws
// every subject, and a subject changes nothing of the others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "frame/model_turn.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/lab_subjects.h"
#include "lab/supersampled_reference.h"
#include "lab_window.h"
#include "support/image.h"

namespace {

using test_support::Image;
using test_support::Rgba;
using test_support::SavedOnFailure;

// Where an error is taken: the whole image, or inside the outline, the pixels wholly
// covered by the subject in the reference (neither mixed nor the white background).
enum class Region { wholeImage, insideOutline };

bool inRegion(const ReferencePixel& pixel, Region region) {
  if (region == Region::wholeImage) return true;
  const bool background = pixel.rgb[0] == 1.0 && pixel.rgb[1] == 1.0 && pixel.rgb[2] == 1.0;
  return !pixel.mixed && !background;
}

// RMS difference, RGB in 0 to 1, over the region.
double rmsError(const Image& image, const std::vector<ReferencePixel>& reference, Region region) {
  double sum = 0.0;
  int count = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (!inRegion(reference[i], region)) continue;
    const Rgba& got = image.pixels[i];
    const int steps[] = {got.r, got.g, got.b};
    for (int channel = 0; channel < 3; ++channel) {
      const double difference = steps[channel] / 255.0 - reference[i].rgb[channel];
      sum += difference * difference;
    }
    ++count;
  }
  return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0;
}

// Two turns of the model, the figures their mean.
constexpr float turnSeconds[] = {3.0f, 7.0f};

class SubjectsTest : public test_support::LabWindowTest {
 protected:
  // The subjects' references average encoded values: the images are drawn so too.
  void SetUp() override {
    LabWindowTest::SetUp();
    labState.linearLight = false;
  }

  void TearDown() override {
    labState.linearLight = LabState{}.linearLight;
    labState.subject = subjectTeapot;
    LabWindowTest::TearDown();
  }

  // Each mode's error on `subject` in `region`, the mean of the turns; -1 for a mode the
  // driver cannot draw.
  static std::vector<double> modeErrors(int subject, Region region) {
    std::vector<double> errors(aaModeCount, 0.0);
    for (const float seconds : turnSeconds) {
      const ModelTurn turn = modelTurnAt(seconds);
      const AaSubject drawn = labSubject(subject, turn);
      // The first pass makes the lab's targets and the subjects' parts.
      renderLabImage(aaOff, drawn);
      const std::vector<ReferencePixel> reference =
          supersampledReference(imageSize, drawn.draw, drawn.context);
      EXPECT_FALSE(reference.empty()) << "the driver refused the reference's target";
      if (reference.empty()) return errors;
      for (int mode = 0; mode < aaModeCount; ++mode) {
        if (!labState.available[mode]) {
          errors[mode] = -1.0;
          continue;
        }
        const Image image = test_support::readTextureImage(renderLabImage(mode, drawn));
        errors[mode] += rmsError(image, reference, region) / std::size(turnSeconds);
      }
    }
    return errors;
  }
};

struct Claim {
  int subject;
  Region region;
  int better;  // below
  int worse;
};

// The table of every mode's errors is printed for the record; what each subject is for
// is held.
TEST_F(SubjectsTest, EachSubjectShowsWhatItsModeFixes) {
  const Claim claims[] = {
      {subjectGlossy, Region::insideOutline, aaMsaaSampleShading, aaMsaa},
      {subjectTexture, Region::insideOutline, aaSsaa4, aaMsaa},
      {subjectFence, Region::wholeImage, aaMsaaA2c, aaMsaa},
  };
  for (const Claim& claim : claims) {
    const char* subject = labSubjects[claim.subject].name;
    SCOPED_TRACE(subject);
    ASSERT_TRUE(labState.available[claim.better]) << labState.unavailableReason[claim.better];
    const std::vector<double> errors = modeErrors(claim.subject, claim.region);
    std::cout << subject << (claim.region == Region::wholeImage ? ", whole image:" : ", inside:");
    for (int mode = 0; mode < aaModeCount; ++mode) {
      std::printf(" %s %.4f", aaModes[mode].name, errors[mode]);
      std::fflush(stdout);
    }
    std::cout << std::endl;
    EXPECT_LT(errors[claim.better], errors[claim.worse])
        << aaModes[claim.better].name << " against " << aaModes[claim.worse].name;
    EXPECT_GT(errors[claim.worse], 0.0);
  }
}

// Alpha to coverage acts on the fence alone: elsewhere msaa-a2c draws msaa's image.
TEST_F(SubjectsTest, AlphaToCoverageChangesOnlyTheFence) {
  const ModelTurn turn = modelTurnAt(3.0f);
  for (int subject = 0; subject < labSubjectCount; ++subject) {
    SCOPED_TRACE(labSubjects[subject].name);
    const AaSubject drawn = labSubject(subject, turn);
    const Image msaa = test_support::readTextureImage(renderLabImage(aaMsaa, drawn));
    const Image a2c = test_support::readTextureImage(renderLabImage(aaMsaaA2c, drawn));
    SavedOnFailure saved(a2c, std::string("a2c-") + labSubjects[subject].name);
    int differing = 0;
    for (std::size_t i = 0; i < msaa.pixels.size(); ++i) {
      const Rgba& a = msaa.pixels[i];
      const Rgba& b = a2c.pixels[i];
      differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
    if (subject == subjectFence) {
      EXPECT_GT(differing, 1000) << saved.path();
    } else {
      EXPECT_EQ(differing, 0) << saved.path();
    }
  }
}

}  // namespace
