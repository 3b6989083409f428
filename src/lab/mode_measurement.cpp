// The measurement's steps: the references first (for each colour space the pattern's with
// the flicker sweep's exact ones, one per turn of the scene, one per subject and turn, one
// per step of the scene's sweep), then one step a mode (at one granted count, in one
// colour space) for its images and its timed passes, then the waits for the timer
// queries. The msaa modes draw into the program's multisample framebuffer; for each
// granted count a framebuffer of that count stands in for it while the mode is measured.
// Linear light has its own sRGB render texture and stand-ins, the lab's own left as they
// are.
#include "lab/mode_measurement.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "frame/app_state.h"
#include "frame/model_turn.h"
#include "frame/render_targets.h"
#include "gl/extension_entry_points.h"
#include "gl/gl_string.h"
#include "gl/renderbuffer.h"
#include "lab/aa_modes.h"
#include "lab/edge_pattern_drawing.h"
#include "lab/image_quality.h"
#include "lab/lab.h"
#include "lab/lab_entry_points.h"
#include "lab/pass_timer.h"
#include "lab/supersampled_reference.h"
#include "lab/temporal_aa.h"
#include "output/json_file.h"
#include "shader/shader_renderer.h"
#include "timing/stopwatch.h"

namespace {

// Bumped when a key changes meaning or goes; new keys leave it as it is.
constexpr int layoutVersion = 2;
constexpr int imageSize = renderTargetSize;
constexpr int sceneTurnCount = static_cast<int>(std::size(sceneMeasurementTurns));
constexpr int subjectTurnCount = static_cast<int>(std::size(subjectMeasurementTurns));
constexpr int subjectReferences = measuredSubjectCount * subjectTurnCount;
// The order of these terms is the order in which makeReference decodes an index: the pattern at 0,
// then the scene's turns, the subjects' turns, and the sweep's steps last. A new kind of reference
// needs a term here and a branch there.
constexpr int referencesPerSpace = 1 + sceneTurnCount + subjectReferences + flickerSteps;
// Counts both colour spaces even where linear light is not measured. Its steps then return at
// once, and the numbering of the later steps does not depend on the driver.
constexpr int referenceSteps = 2 * referencesPerSpace;
constexpr int warmUpPasses = 3;
// Frames to wait for the last timer query before its figure is given up.
constexpr int mostQueryWaits = 120;

struct Job {
  int mode;
  int msaaSamples;  // asked of the stand-in framebuffer; 0 for a mode without one
  bool linearLight;
  bool converged = false;  // taa's second row
  int row = -1;  // into the report's modes, once measured
  // Where it draws, its stand-in multisample framebuffer kept for the rounds.
  AaDestination destination{};
  // Owned by the job from measureJob until finish deletes it with its two renderbuffers; 0 means
  // there is nothing to delete.
  GLuint standIn = 0;
  GLuint renderbuffers[2] = {};
  // Per round: its query (0 once read), and its times; GPU -1 until answered.
  std::vector<GLuint> queries;
  // Indexed by round, like the queries, so that summariseTimes can divide times taken in the same
  // round.
  std::vector<double> cpuMs, completeMs, gpuMs;
};

// What the program had before, put back at the end. Not the lab's modes nor whether it is
// shown: renderModePass draws each mode without them, and only the lab's first preparation
// changes a half's mode, to off where the driver refused its target, which should stay.
struct Saved {
  int drawMode = 0;
};

// All that has to outlive a single step, since the work is spread over many calls. finish drops
// the working images, but the report, the jobs and the step counters stay for the functions that
// read them afterwards.
struct Measurement {
  ModeMeasurementReport report;
  std::vector<Job> jobs;
  // Per colour space: [0] gamma, [1] linear light.
  std::vector<ReferencePixel> patternReference[2];  // the 16 x 16 one, checked
  // The same for both colour spaces, so it is worked out once, by the first space's pattern
  // reference.
  std::vector<double> exactCoverage;
  std::vector<ReferencePixel> exactPattern[2];
  // The flicker sweep's: the pattern moved by each step's offset.
  std::vector<ReferencePixel> flickerExact[2][flickerSteps];
  TemporalDeviation deviation;
  // measureFlicker makes its subject once from this field and then rewrites the field for each
  // step, so the field has to stay in place while the subject is in use.
  PatternShift shift;  // the moved pattern's, while the sweep draws
  std::vector<ReferencePixel> subjectReferences[2][measuredSubjectCount][subjectTurnCount];
  // The model at the timed turn moved through the sweep's steps.
  std::vector<ReferencePixel> sceneFlickerReferences[2][flickerSteps];
  std::vector<MsaaSampleOffsets> msaaOffsets;
  // The references as SSIM and FLIP take them, per colour space.
  RgbImage patternImages[2];
  RgbImage sceneImages[2][sceneTurnCount];
  double pixelsPerDegree = 0.0;
  bool keepImages = false;
  std::vector<ReferencePixel> sceneReferences[2][sceneTurnCount];
  AaTarget linearTexture;           // linear light's render texture
  // Shared by every read-back: a drawing overwrites the one before, so figures must be taken, or a
  // copy made, before the next draw.
  std::vector<std::uint8_t> image;  // a read-back of the render texture, RGBA
  Saved saved;
  int stepsDone = 0;
  int queryWaits = 0;
  // Set by the start and cleared by finish. A step taken while it is false does nothing and
  // reports that the work is done.
  bool running = false;
};

Measurement measurement;

// A subject moved across the image by `shift` (clip units) on top of any jitter of the
// mode's own: the model, whose drawing takes the off-screen pass's jitter.
struct MovedSubject {
  // Holds a copy of the subject, but the pointer inside that copy still refers to the caller's
  // turn, which has to live as long.
  AaSubject inner;
  PatternShift shift;
};

void drawMoved(GLuint framebuffer, GLsizei size, const void* context) {
  const auto* moved = static_cast<const MovedSubject*>(context);
  float x = 0.0f;
  float y = 0.0f;
  // Reads the jitter the mode has set, such as taa's, adds the shift, and puts the old jitter back
  // after drawing. Without the last step the shift would pile up from pass to pass.
  offscreenJitter(x, y);
  setOffscreenJitter(x + moved->shift.x, y + moved->shift.y);
  moved->inner.drawInto(framebuffer, size);
  setOffscreenJitter(x, y);
}

void movedClipFromObject(const void* context, float matrix[16]) {
  const auto* moved = static_cast<const MovedSubject*>(context);
  // Unwraps the context first, as the inner callback expects its own. The matrix does not contain
  // the shift, which drawMoved applies through the jitter.
  moved->inner.clipFromObject(moved->inner.context, matrix);
}

// The result points at `moved`, so the caller keeps that alive and may change its shift between
// draws, as measureFlicker does. A subject without a matrix callback keeps null here, so the
// wrapper does not claim one.
AaSubject movedSubject(const MovedSubject& moved) {
  return {drawMoved, &moved, moved.inner.clipFromObject != nullptr ? movedClipFromObject : nullptr};
}

// The sweep's shift at `step`, in clip units.
PatternShift sweepShift(int step) {
  const PatternOffset offset = flickerOffset(step);
  // Clip space is 2 wide, so a pixel is 2 / imageSize of it: an offset of 0.125 pixel becomes 0.25
  // / imageSize.
  return {static_cast<float>(offset.x * 2.0 / imageSize),
          static_cast<float>(offset.y * 2.0 / imageSize)};
}

// A multisample framebuffer of colour and depth as the program's own, `asked` samples;
// 0 and nothing left over when it is not complete. `granted` gets the colour's count.
GLuint makeMultisampleFramebuffer(int asked, GLuint renderbuffers[2], GLint& granted,
                                  bool linearLight = false) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const RenderTargetFormats formats = renderTargetFormats(labDriver().dialect);
  const GLenum colour = linearLight ? GLenum{GL_SRGB8_ALPHA8} : formats.colour;
  renderbuffers[0] = makeRenderbuffer(colour, asked, imageSize, imageSize);
  renderbuffers[1] = makeRenderbuffer(formats.depth, asked, imageSize, imageSize);
  GLuint framebuffer = makeRenderbufferFramebuffer(renderbuffers[0], renderbuffers[1]);
  // The status is that of the framebuffer bound now, so this relies on makeRenderbufferFramebuffer
  // leaving its new one bound.
  const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // May be more than `asked`, as a driver can round a count up to one it supports.
  granted = complete ? renderbufferSamples(renderbuffers[0]) : 0;
  if (complete) return framebuffer;
  // The names are deleted here on failure, so a caller that gets 0 must not delete them again.
  fbo.glDeleteFramebuffers(1, &framebuffer);
  fbo.glDeleteRenderbuffers(2, renderbuffers);
  return 0;
}

// For framebuffers that makeMultisampleFramebuffer returned as complete; a refused one has already
// been cleaned up.
void deleteMultisampleFramebuffer(GLuint framebuffer, const GLuint renderbuffers[2]) {
  extensionEntryPoints.glDeleteFramebuffers(1, &framebuffer);
  extensionEntryPoints.glDeleteRenderbuffers(2, renderbuffers);
}

// Every count from 2 to GL_MAX_SAMPLES asked once; the distinct ones granted, rising.
std::vector<int> grantedCounts() {
  std::vector<int> counts;
  const GLint maximum = maxSamples();
  // Every number is tried, not just the powers of two, as a driver may support others. One that
  // supports 2, 4 and 8 answers 2 to 8 with 2, 4, 4, 8, 8, 8, 8, and the list becomes 2, 4, 8.
  for (int asked = 2; asked <= maximum; ++asked) {
    GLuint renderbuffers[2] = {};
    GLint granted = 0;
    // Probed in the gamma format alone. A count that the sRGB format refuses shows up later, in
    // measureJob.
    const GLuint framebuffer = makeMultisampleFramebuffer(asked, renderbuffers, granted);
    if (framebuffer == 0) continue;
    deleteMultisampleFramebuffer(framebuffer, renderbuffers);
    // Comparing with the last entry is enough to drop repeats, since the list is kept rising.
    if (granted > 1 && (counts.empty() || granted > counts.back())) counts.push_back(granted);
  }
  return counts;
}

// Linear light is measured where the lab has it once its targets are made, and the
// measurement's own sRGB render texture is taken too.
void prepareLinearLight(Measurement& m) {
  // Comes first because the availability read below is settled when the lab's targets are made.
  prepareLabTargets();
  ModeMeasurementReport& report = m.report;
  report.linearLightMeasured = labState.linearLightAvailable;
  if (!report.linearLightMeasured) {
    report.linearLightReason = labState.linearLightUnavailableReason;
    return;
  }
  // A refusal here turns linear light off for the whole measurement, with a reason of its own,
  // even where the lab itself has it.
  if (!makeAaTarget(m.linearTexture, labDriver(), imageSize, GL_LINEAR, true, true)) {
    report.linearLightMeasured = false;
    report.linearLightReason = "the driver refused an sRGB render texture";
  }
}

Job newJob(int mode, int msaaSamples, bool linearLight) {
  Job job{};
  job.mode = mode;
  job.msaaSamples = msaaSamples;
  job.linearLight = linearLight;
  return job;
}

// Lists the jobs for gamma, then for linear light. An ordinary mode gets one row, taa two, and a
// multisampled mode one for each granted count. A mode the driver cannot draw goes into the report
// with its reason instead.
void planJobs(Measurement& m) {
  const std::vector<int> counts = grantedCounts();
  for (const bool linearLight : {false, true}) {
    if (linearLight && !m.report.linearLightMeasured) break;
    for (int mode = 0; mode < aaModeCount; ++mode) {
      if (!labState.available[mode]) {
        m.report.unmeasured.push_back({mode, linearLight, labState.unavailableReason[mode]});
        continue;
      }
      if (!aaModes[mode].multisampled) {
        m.jobs.push_back(newJob(mode, 0, linearLight));
        // The first row starts from an empty history; the second, marked converged, is drawn after
        // many frames.
        if (mode == aaTaa) {
          m.jobs.push_back(newJob(mode, 0, linearLight));
          m.jobs.back().converged = true;
        }
        continue;
      }
      for (int samples : counts) m.jobs.push_back(newJob(mode, samples, linearLight));
    }
  }
}

// Flattens the pixels to three values each, in the same row order. The reference has to hold
// imageSize x imageSize pixels to match the width and height set here.
RgbImage rgbImageOf(const std::vector<ReferencePixel>& reference) {
  RgbImage image;
  image.width = imageSize;
  image.height = imageSize;
  image.rgb.reserve(reference.size() * 3);
  for (const ReferencePixel& pixel : reference) {
    image.rgb.insert(image.rgb.end(), std::begin(pixel.rgb), std::end(pixel.rgb));
  }
  return image;
}

// Makes the one reference that belongs to `step`. The quotient by referencesPerSpace gives the
// colour space and the remainder the place in that space's list, so step referencesPerSpace + 1 is
// linear light's first scene turn.
void makeReference(Measurement& m, int step) {
  const int space = step / referencesPerSpace;
  const int index = step % referencesPerSpace;
  const bool linearLight = space == 1;
  if (linearLight && !m.report.linearLightMeasured) return;
  // Step 0 decides for all: where its target does not fit, or a later reference comes back empty,
  // the remaining references are skipped and the modes are only timed.
  if (!m.report.referenceMade && step > 0) return;
  if (step == 0) {
    if (!supersampledReferenceFits(imageSize)) return;
    m.report.referenceMade = true;
  }
  // Drawn as in gamma, whose samples are the same values linear light's targets store;
  // only how they are averaged differs.
  if (index > sceneTurnCount + subjectReferences) {
    // The sweep's references are the last in the list, so what comes before them is taken off: 1
    // for the pattern, then the scene's turns, then the subjects'.
    const int sweepStep = index - 1 - sceneTurnCount - subjectReferences;
    const ModelTurn turn = modelTurnAt(timedTurnSeconds);
    // `moved` is a named local because `drawn` points at it, and it in turn points at `turn`; all
    // three have to last through the supersampled drawing.
    const MovedSubject moved = {modelSubject(turn), sweepShift(sweepStep)};
    const AaSubject drawn = movedSubject(moved);
    std::vector<ReferencePixel>& reference = m.sceneFlickerReferences[space][sweepStep];
    reference = supersampledReference(imageSize, drawn.draw, drawn.context, linearLight);
    if (reference.empty()) m.report.referenceMade = false;
    return;
  }
  if (index > sceneTurnCount) {
    // The turns vary fastest. With 2 turns a subject, the fourth of these references has offset 3
    // and is subject 1 at turn 1.
    const int subject = (index - 1 - sceneTurnCount) / subjectTurnCount;
    const int turnIndex = (index - 1 - sceneTurnCount) % subjectTurnCount;
    const ModelTurn turn = modelTurnAt(subjectMeasurementTurns[turnIndex]);
    const AaSubject drawn = labSubject(measuredSubjects[subject], turn);
    std::vector<ReferencePixel>& reference = m.subjectReferences[space][subject][turnIndex];
    reference = supersampledReference(imageSize, drawn.draw, drawn.context, linearLight);
    if (reference.empty()) m.report.referenceMade = false;
    return;
  }
  // At index 0 the pattern is drawn and the turn goes unused; the 0 just avoids reading the turns
  // at -1.
  const ModelTurn turn = modelTurnAt(index == 0 ? 0.0f : sceneMeasurementTurns[index - 1]);
  const AaSubject subject = index == 0 ? edgePatternSubject() : modelSubject(turn);
  std::vector<ReferencePixel>& reference =
      index == 0 ? m.patternReference[space] : m.sceneReferences[space][index - 1];
  reference = supersampledReference(imageSize, subject.draw, subject.context, linearLight);
  if (reference.empty()) m.report.referenceMade = false;
  if (!m.report.referenceMade) return;
  if (index != 0) {
    // Stored as an RgbImage as well, so that SSIM and FLIP need no conversion for every mode.
    m.sceneImages[space][index - 1] = rgbImageOf(reference);
    return;
  }
  // The exact references of the sweep are computed rather than drawn, so all of them are made
  // within the pattern's single step.
  for (int step = 0; step < flickerSteps; ++step) {
    const std::vector<double> moved = exactPatternCoverage(imageSize, flickerOffset(step));
    m.flickerExact[space][step] = patternImage(moved, moved, linearLight);
  }
  // Coverage is geometry and the same in both spaces, so the second space reuses it; patternImage
  // then averages it in the space asked for.
  if (m.exactCoverage.empty()) {
    m.exactCoverage = exactPatternCoverage(imageSize);
    m.report.exactPartialPixels = static_cast<int>(
        std::count_if(m.exactCoverage.begin(), m.exactCoverage.end(), partlyCovered));
  }
  m.exactPattern[space] = patternImage(m.exactCoverage, m.exactCoverage, linearLight);
  if (m.keepImages) m.report.exactPattern[space] = m.exactPattern[space];
  m.patternImages[space] = rgbImageOf(m.exactPattern[space]);
  // A check on the method itself: how far the supersampled pattern lies from the exact one. The
  // modes' pattern errors are taken against the exact one.
  m.report.supersampledReferenceRms[space] =
      referenceDifference(m.exactPattern[space], reference, linearLight);
}

// Where the mode's samples lie: off at the centre, ssaaK on its grid, an msaa mode where
// the probe found them for its count; none for a mode without a grid.
bool modeSamples(const Measurement& m, const ModeFigures& figures,
                 std::vector<SampleOffset>& samples) {
  const AaModeInfo& info = aaModes[figures.mode];
  // A prediction needs a pixel to be the plain average of known samples, which this flag says of
  // the mode.
  if (!info.boxOfItsSamples) return false;
  if (info.multisampled) {
    for (const MsaaSampleOffsets& count : m.msaaOffsets) {
      // Matched by the count the driver granted, as the offsets belong to a real sample layout.
      // Where the caller gave none for that count, the row goes without a prediction.
      if (count.samples != figures.msaaSamples || count.offsets.empty()) continue;
      samples = count.offsets;
      return true;
    }
    return false;
  }
  if (info.supersampleFactor > 1) {
    samples = sampleGrid(info.supersampleFactor);
    return true;
  }
  // One sample with default offsets, for a mode that draws each pixel once.
  samples = {SampleOffset{}};
  return true;
}

std::vector<ReferencePixel> predict(const Measurement& m, ModeFigures& figures) {
  std::vector<SampleOffset> samples;
  // Must follow the pattern's draw directly: predictionMismatch below compares with m.image, which
  // the next draw overwrites.
  figures.hasPrediction = modeSamples(m, figures, samples);
  if (!figures.hasPrediction) return {};
  const int space = figures.linearLight ? 1 : 0;
  const std::vector<ReferencePixel> predicted =
      patternImage(pointSampledCoverage(imageSize, samples), m.exactCoverage, figures.linearLight);
  figures.prediction = predictionMismatch(m.image.data(), 4, predicted, imageSize);
  // The error the samples alone would cause against exact coverage, to be read beside the error
  // that was measured.
  figures.predictionRms =
      referenceDifference(m.exactPattern[space], predicted, figures.linearLight);
  return predicted;
}

void readImage(GLuint framebuffer, std::uint8_t* pixels) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Rows are packed without padding, as the image's size assumes. The setting is left in place.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, imageSize, imageSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws `subject` in the row's mode and reads it back into the measurement's image: taa
// from a new history (or from the one it has, unless `newHistory`), its converged row
// after convergenceCycles of its phases on the subject held still.
void drawMeasured(Measurement& m, const ModeFigures& figures, const AaSubject& subject,
                  const AaDestination& destination, bool newHistory = true) {
  if (figures.mode == aaTaa && newHistory) {
    resetTemporalHistory();
    if (figures.converged) {
      // One frame short, because the pass after this block is the last one. With 4 cycles of 8
      // phases, 31 frames run here and the 32nd is the one read back.
      const int frames = convergenceCycles * temporalParameters().phases - 1;
      for (int frame = 0; frame < frames; ++frame) {
        renderModePassInto(figures.mode, subject, destination);
      }
    }
  }
  // With `newHistory` false taa carries on from its previous frame, which is what the converged
  // sweep asks for.
  renderModePassInto(figures.mode, subject, destination);
  readImage(destination.framebuffer, m.image.data());
}

// The pattern moved through the sweep's steps, each frame against its own exact reference;
// taa's converged row keeps its history from step to step, as it would in motion.
void measureFlicker(Measurement& m, ModeFigures& figures, const AaDestination& destination) {
  const int space = figures.linearLight ? 1 : 0;
  m.deviation.start(imageSize);
  // Made once from m.shift, then moved by writing the field in the loop, before each draw.
  const AaSubject pattern = shiftedEdgePatternSubject(m.shift);
  for (int step = 0; step < flickerSteps; ++step) {
    m.shift = sweepShift(step);
    // An unconverged row starts afresh at every step. The converged one resets and settles at step
    // 0 only, then follows the motion for the remaining steps.
    drawMeasured(m, figures, pattern, destination, !figures.converged || step == 0);
    m.deviation.add(m.image.data(), 4, m.flickerExact[space][step], figures.linearLight);
  }
  // Back to no shift once the pattern's sweep is over.
  m.shift = {};
  figures.flicker = m.deviation.mean();
  // The model the same way, against its 16 x 16 reference of each step, over the pixels
  // that reference has mixed.
  m.deviation.start(imageSize);
  const ModelTurn turn = modelTurnAt(timedTurnSeconds);
  MovedSubject moved = {modelSubject(turn), {}};
  // Holds a pointer to `moved`, so setting moved.shift in the loop below moves what is drawn
  // without making the subject again.
  const AaSubject model = movedSubject(moved);
  for (int step = 0; step < flickerSteps; ++step) {
    moved.shift = sweepShift(step);
    drawMeasured(m, figures, model, destination, !figures.converged || step == 0);
    m.deviation.add(m.image.data(), 4, m.sceneFlickerReferences[space][step], figures.linearLight);
  }
  figures.sceneFlicker = m.deviation.mean();
}

// RMS over the whole image, or inside the outline: the pixels the reference has wholly
// covered by the subject, neither mixed nor the white background.
double subjectError(const std::uint8_t* pixels, const std::vector<ReferencePixel>& reference,
                    bool wholeImage, bool linearLight) {
  double sum = 0.0;
  int count = 0;
  for (std::size_t index = 0; index < reference.size(); ++index) {
    const ReferencePixel& pixel = reference[index];
    // An exact comparison with 1.0: a pixel is background only if all three channels are wholly
    // white.
    const bool background = pixel.rgb[0] == 1.0 && pixel.rgb[1] == 1.0 && pixel.rgb[2] == 1.0;
    if (!wholeImage && (pixel.mixed || background)) continue;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const double difference = comparedValue(pixels[index * 4 + channel], linearLight) -
                                comparedValue(pixel.rgb[channel], linearLight);
      sum += difference * difference;
    }
    ++count;
  }
  // Three channels a pixel, hence 3 * count: one pixel off by 0.1 in each channel sums to 0.03 and
  // gives 0.1. With no pixel counted the error is 0, not a division by zero.
  return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0;
}

void measureSubjects(Measurement& m, ModeFigures& figures, const AaDestination& destination) {
  const int space = figures.linearLight ? 1 : 0;
  for (int subject = 0; subject < measuredSubjectCount; ++subject) {
    // The fence is judged everywhere because its wires and holes are edges themselves; inside an
    // outline free of mixed pixels they would be left out.
    const bool wholeImage = measuredSubjects[subject] == subjectFence;
    double sum = 0.0;
    for (int turnIndex = 0; turnIndex < subjectTurnCount; ++turnIndex) {
      const ModelTurn turn = modelTurnAt(subjectMeasurementTurns[turnIndex]);
      drawMeasured(m, figures, labSubject(measuredSubjects[subject], turn), destination);
      sum += subjectError(m.image.data(), m.subjectReferences[space][subject][turnIndex],
                          wholeImage, figures.linearLight);
    }
    // A mean of the turns' RMS values, so each turn weighs the same however many pixels it covers.
    figures.subjectRms[subject] = sum / subjectTurnCount;
  }
}

// Fills the row's error figures by drawing the pattern, the scene's turns, the two sweeps and the
// subjects in turn, all through the shared read-back image. It needs the references made, and it
// changes taa's history as it goes.
void measureErrors(Measurement& m, ModeFigures& figures, const AaDestination& destination,
                   ModeImages& images) {
  const int space = figures.linearLight ? 1 : 0;
  drawMeasured(m, figures, edgePatternSubject(), destination);
  figures.pattern =
      patternError(m.image.data(), 4, m.exactPattern[space], imageSize, figures.linearLight);
  std::vector<ReferencePixel> predicted = predict(m, figures);
  if (m.keepImages) {
    // A copy, because the scene's draws below reuse the buffer.
    images.pattern = m.image;
    images.predicted = std::move(predicted);
  }
  const RgbImage pattern = rgbImageFromBytes(m.image.data(), 4, imageSize, imageSize);
  figures.patternSsim = meanSsim(pattern, m.patternImages[space]);
  figures.patternFlip = meanFlip(pattern, m.patternImages[space], m.pixelsPerDegree);
  double sum = 0.0;
  for (int turnIndex = 0; turnIndex < sceneTurnCount; ++turnIndex) {
    const ModelTurn turn = modelTurnAt(sceneMeasurementTurns[turnIndex]);
    drawMeasured(m, figures, modelSubject(turn), destination);
    sum += edgeError(m.image.data(), 4, m.sceneReferences[space][turnIndex], imageSize,
                     figures.linearLight);
    const RgbImage scene = rgbImageFromBytes(m.image.data(), 4, imageSize, imageSize);
    const RgbImage& reference = m.sceneImages[space][turnIndex];
    // Divided as it is added, so the figure builds up to the mean over the turns from its starting
    // value in a new ModeFigures.
    figures.sceneSsim += meanSsim(scene, reference) / sceneTurnCount;
    figures.sceneFlip += meanFlip(scene, reference, m.pixelsPerDegree) / sceneTurnCount;
    // One turn's scene is kept, the timed one. The exact comparison of floats finds it only if
    // timedTurnSeconds is itself one of the listed turns.
    if (m.keepImages && sceneMeasurementTurns[turnIndex] == timedTurnSeconds) {
      images.scene = m.image;
      // Written again by every row of this space, with the same reference each time.
      m.report.sceneReference[space] = m.sceneReferences[space][turnIndex];
    }
  }
  figures.sceneRms = sum / sceneTurnCount;
  measureFlicker(m, figures, destination);
  measureSubjects(m, figures, destination);
}

// One timed pass of the timed turn, to glFinish, its query around it. A desktop GL has the
// query's result once the work is done; WebGL only after the frame, whatever is finished.
void timePass(const Measurement& m, Job& job, int round) {
  const LabEntryPoints& gl = labEntryPoints;
  const ModelTurn turn = modelTurnAt(timedTurnSeconds);
  const AaSubject model = modelSubject(turn);
  // A reference into the job's array, so the name generated below is stored there for
  // collectQueries.
  GLuint& query = job.queries[static_cast<std::size_t>(round)];
  if (m.report.timerQueries) {
    gl.glGenQueries(1, &query);
    gl.glBeginQuery(GL_TIME_ELAPSED, query);
  }
  // Two watches start together: one stops when the commands have been issued, the other after
  // glFinish, when the GPU has carried them out.
  Stopwatch issue;
  Stopwatch complete;
  issue.start();
  complete.start();
  renderModePassInto(job.mode, model, job.destination);
  issue.stop();
  // Ended before glFinish, so the query spans the same commands as the shorter watch.
  if (m.report.timerQueries) gl.glEndQuery(GL_TIME_ELAPSED);
  glFinish();
  complete.stop();
  job.cpuMs[static_cast<std::size_t>(round)] = issue.elapsedMilliseconds();
  job.completeMs[static_cast<std::size_t>(round)] = complete.elapsedMilliseconds();
}

// A round: every measured mode once, starting one further along the list each round.
void timeRound(Measurement& m, int round) {
  const std::size_t count = m.jobs.size();
  for (std::size_t index = 0; index < count; ++index) {
    // With 3 jobs, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0, so no mode keeps the place right
    // after the same neighbour's start-up or a clock change.
    Job& job = m.jobs[(index + static_cast<std::size_t>(round)) % count];
    // A refused job has no arrays for its rounds, so timing it would index an empty vector.
    if (job.row >= 0) timePass(m, job, round);
  }
}

// The median and quartiles, linearly between the sorted values.
TimeSpread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto at = [&](double share) {
    // For 1, 2, 3, 10 the median's place is 0.5 * 3 = 1.5, halfway between 2 and 3, which gives
    // 2.5. The quartiles are at 0.75 and 2.25, which gives 1.75 and 4.75.
    const double place = share * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(place);
    // Keeps to the last value when `below` is already there, as with a single time.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (place - static_cast<double>(below)) * (values[above] - values[below]);
  };
  // The order is median, low, high, as TimeSpread is filled by position.
  return {at(0.5), at(0.25), at(0.75)};
}

// Each row's times from its rounds; its ratio to off's of the same rounds and space.
void summariseTimes(Measurement& m) {
  // Points into m.jobs, which does not grow any more by this time. A space where off has no row
  // leaves null here, and its rows get no ratio.
  const Job* offs[2] = {nullptr, nullptr};
  for (const Job& job : m.jobs) {
    if (job.mode == aaOff && job.row >= 0) offs[job.linearLight ? 1 : 0] = &job;
  }
  for (const Job& job : m.jobs) {
    if (job.row < 0) continue;
    ModeFigures& figures = m.report.modes[static_cast<std::size_t>(job.row)];
    figures.cpu = spreadOf(job.cpuMs);
    figures.complete = spreadOf(job.completeMs);
    figures.cpuMs = figures.cpu.median;
    figures.completeMs = figures.complete.median;
    // One round without an answer leaves -1 in the list, and the row then has no GPU figure rather
    // than one from fewer rounds.
    const bool gpuTimed =
        std::all_of(job.gpuMs.begin(), job.gpuMs.end(), [](double ms) { return ms >= 0.0; });
    if (gpuTimed && !job.gpuMs.empty()) {
      figures.gpu = spreadOf(job.gpuMs);
      figures.gpuMs = figures.gpu.median;
    }
    const Job* off = offs[job.linearLight ? 1 : 0];
    if (off == nullptr) continue;
    const bool offGpuTimed =
        std::all_of(off->gpuMs.begin(), off->gpuMs.end(), [](double ms) { return ms >= 0.0; });
    // Both sides of a ratio come from the same clock: the GPU's when both rows have all their
    // answers, otherwise the time to completion.
    const bool byGpu = gpuTimed && offGpuTimed;
    std::vector<double> ratios;
    for (std::size_t round = 0; round < job.completeMs.size(); ++round) {
      const double mine = byGpu ? job.gpuMs[round] : job.completeMs[round];
      const double offMs = byGpu ? off->gpuMs[round] : off->completeMs[round];
      // A round where off reads 0 is left out, since it cannot be divided by. If that is every
      // round, the spread is of no values and the median stays at its default.
      if (offMs > 0.0) ratios.push_back(mine / offMs);
    }
    // The median of the rounds' ratios, not the ratio of the medians, so a slowdown that hits a
    // whole round largely cancels out.
    figures.ratioToOff = spreadOf(ratios);
  }
}

void measureJob(Measurement& m, Job& job) {
  ModeFigures figures;
  figures.mode = job.mode;
  figures.converged = job.converged;
  figures.linearLight = job.linearLight;
  // The render texture of the frame's pass (in gamma) or the measurement's sRGB one, and
  // the multisample framebuffer of the count measured in place of the program's.
  const RenderTargets& targets = shaderRendererTargets();
  AaDestination destination = {targets.textureFramebuffer, targets.renderTexture,
                               targets.msaaFramebuffer, false};
  if (job.linearLight) {
    destination = {m.linearTexture.framebuffer, m.linearTexture.texture, 0, true};
  }
  GLuint renderbuffers[2] = {};
  GLuint standIn = 0;
  if (job.msaaSamples > 0) {
    GLint granted = 0;
    standIn = makeMultisampleFramebuffer(job.msaaSamples, renderbuffers, granted, job.linearLight);
    // The row is dropped with its reason, and the arrays stay empty.
    if (standIn == 0) {
      m.report.unmeasured.push_back({job.mode, job.linearLight,
                                     "the driver refused " + std::to_string(job.msaaSamples) +
                                         (job.linearLight ? " sRGB samples" : " samples")});
      return;
    }
    figures.msaaSamples = granted;
    destination.multisampleFramebuffer = standIn;
  }
  // Handed to the job only now, when it is known to be complete, so finish can tell it from a
  // refused one.
  job.standIn = standIn;
  job.renderbuffers[0] = renderbuffers[0];
  job.renderbuffers[1] = renderbuffers[1];
  job.destination = destination;
  figures.samplesPerPixel = aaSamplesPerPixel(job.mode, figures.msaaSamples);
  figures.patternBound = edgeErrorBound(figures.samplesPerPixel);
  ModeImages images;
  if (m.report.referenceMade) measureErrors(m, figures, destination, images);
  // Added even when no errors were measured and the images are empty: modeImages pairs this list
  // with the rows by index.
  if (m.keepImages) m.report.images.push_back(std::move(images));
  // Warmed up for the rounds.
  const ModelTurn turn = modelTurnAt(timedTurnSeconds);
  // Draws the same thing as the timed passes, so that first-use costs in the driver fall outside
  // the rounds.
  for (int pass = 0; pass < warmUpPasses; ++pass) {
    renderModePassInto(job.mode, modelSubject(turn), destination);
  }
  // Waits for the warm-up's work, which would otherwise run on into a later measurement.
  glFinish();
  const auto rounds = static_cast<std::size_t>(m.report.passesPerMode);
  job.queries.assign(rounds, 0);
  job.cpuMs.assign(rounds, 0.0);
  job.completeMs.assign(rounds, 0.0);
  // -1 marks a round with no GPU time. It stays that way where timer queries are unavailable or
  // given up.
  job.gpuMs.assign(rounds, -1.0);
  // Taken before the push, so it is the index the new row is about to get.
  job.row = static_cast<int>(m.report.modes.size());
  m.report.modes.push_back(figures);
}

// Reads the queries that have answered; true once none is left.
bool collectQueries(Measurement& m) {
  const LabEntryPoints& gl = labEntryPoints;
  bool waiting = false;
  for (Job& job : m.jobs) {
    for (std::size_t round = 0; round < job.queries.size(); ++round) {
      GLuint& query = job.queries[round];
      if (query == 0) continue;
      GLuint nanoseconds = 0;
      // An unanswered query is left for the next call, and the loop goes on to those that may have
      // answered.
      if (!readTimerQuery(query, nanoseconds)) {
        waiting = true;
        continue;
      }
      gl.glDeleteQueries(1, &query);
      // 0 marks the query as read, so that neither a later call nor giveUpQueries deletes it
      // twice.
      query = 0;
      // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
      job.gpuMs[round] = nanoseconds * 1e-6;
    }
  }
  return !waiting;
}

// Deletes the queries still open and leaves their times at -1, which withholds the GPU figure of
// those rows. After a complete collection there is nothing left for it to do.
void giveUpQueries(Measurement& m) {
  for (Job& job : m.jobs) {
    for (GLuint& query : job.queries) {
      if (query == 0) continue;
      labEntryPoints.glDeleteQueries(1, &query);
      query = 0;
    }
  }
}

// Ends every run, whether completed, abandoned or failed at the start. It needs the context
// current, as it deletes GL objects, and puts back the draw mode the program had.
void finish(Measurement& m) {
  for (Job& job : m.jobs) {
    if (job.standIn != 0) deleteMultisampleFramebuffer(job.standIn, job.renderbuffers);
    job.standIn = 0;
  }
  appState.drawMode = m.saved.drawMode;
  releaseEdgePattern();
  releaseAaTarget(m.linearTexture);
  for (auto& reference : m.patternReference) reference = {};
  for (auto& space : m.sceneReferences) {
    for (auto& reference : space) reference = {};
  }
  for (auto& space : m.flickerExact) {
    for (auto& reference : space) reference = {};
  }
  for (auto& space : m.sceneFlickerReferences) {
    for (auto& reference : space) reference = {};
  }
  for (auto& space : m.subjectReferences) {
    for (auto& subject : space) {
      for (auto& reference : subject) reference = {};
    }
  }
  m.deviation = TemporalDeviation{};
  for (auto& image : m.patternImages) image = {};
  for (auto& space : m.sceneImages) {
    for (auto& image : space) image = {};
  }
  // Just the working images are emptied; those kept for the reader are in the report.
  m.image = {};
  // Makes the next step report the end, and a second abandon do nothing.
  m.running = false;
}

}  // namespace

void startModeMeasurement(int passesPerMode, std::vector<MsaaSampleOffsets> msaaOffsets,
                          bool keepImages) {
  Measurement& m = measurement;
  // Replaces the whole state, the GL names in it included, so an earlier measurement has to be
  // finished or abandoned first.
  m = Measurement{};
  m.running = true;
  m.keepImages = keepImages;
  m.msaaOffsets = std::move(msaaOffsets);
  m.pixelsPerDegree = flipPixelsPerDegree();
  ModeMeasurementReport& report = m.report;
  report.vendor = glString(GL_VENDOR);
  report.renderer = glString(GL_RENDERER);
  report.version = glString(GL_VERSION);
  // At least one round, so that a measured row has a time to take the median of.
  report.passesPerMode = passesPerMode > 0 ? passesPerMode : 1;
  report.timerQueries = labDriver().timerQueries;
  // Saved before the next line changes it, and before the first path that can reach finish.
  m.saved = {appState.drawMode};
  appState.drawMode = 0;  // filled: the errors are of the model's outline
  m.image.resize(static_cast<std::size_t>(imageSize) * imageSize * 4);
  if (!createEdgePattern(labDriver().dialect)) {
    // Without the pattern nothing is measured. Every mode is listed with the reason, and as finish
    // clears `running`, the first step returns true.
    for (int mode = 0; mode < aaModeCount; ++mode) {
      report.unmeasured.push_back({mode, false, "the edge pattern's program did not build"});
    }
    finish(m);
    return;
  }
  // Has to come before planJobs, which reads whether linear light is measured and which modes are
  // available.
  prepareLinearLight(m);
  planJobs(m);
}

bool stepModeMeasurement() {
  Measurement& m = measurement;
  if (!m.running) return true;
  // Counted before the work is done, so each call moves on by one even where its step returns
  // early.
  const int step = m.stepsDone++;
  if (step < referenceSteps) {
    makeReference(m, step);
  } else if (step < referenceSteps + static_cast<int>(m.jobs.size())) {
    measureJob(m, m.jobs[static_cast<std::size_t>(step - referenceSteps)]);
  } else if (step < referenceSteps + static_cast<int>(m.jobs.size()) + m.report.passesPerMode) {
    // The rounds follow the last job. With 10 jobs, step referenceSteps + 10 is round 0, which
    // times all the measured modes.
    timeRound(m, step - referenceSteps - static_cast<int>(m.jobs.size()));
  } else if (collectQueries(m) || ++m.queryWaits > mostQueryWaits) {
    // The order matters: the queries are settled, then the times are summarised from the jobs, and
    // then finish releases what the jobs own.
    giveUpQueries(m);
    summariseTimes(m);
    finish(m);
  }
  // Whatever the step has drawn into, the caller gets the default framebuffer back.
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return !m.running;
}

// Deletes open queries and targets without summarising, so rows already in the report keep their
// error figures but have no times.
void abandonModeMeasurement() {
  Measurement& m = measurement;
  if (!m.running) return;
  giveUpQueries(m);
  finish(m);
}

int modeMeasurementStepsDone() { return measurement.stepsDone; }

// An estimate that can grow. The 1 is the collecting step, and each wait adds another, so the
// steps done do not pass this count while the answers are awaited.
int modeMeasurementStepCount() {
  const Measurement& m = measurement;
  return referenceSteps + static_cast<int>(m.jobs.size()) + m.report.passesPerMode + 1 +
         m.queryWaits;
}

const ModeMeasurementReport& modeMeasurementReport() { return measurement.report; }

const ModeMeasurementReport& measureAllModes(int passesPerMode,
                                             std::vector<MsaaSampleOffsets> msaaOffsets,
                                             bool keepImages) {
  startModeMeasurement(passesPerMode, std::move(msaaOffsets), keepImages);
  // Steps follow one another with no frame in between, so this suits a context whose timer queries
  // can answer without one.
  while (!stepModeMeasurement()) {
  }
  return modeMeasurementReport();
}

PatternOffset flickerOffset(int step) {
  // With 8 steps, step 3 gives 3 / 8 = 0.375 pixel in x and in y. Step 0 is the unmoved pattern,
  // and a whole pixel is not reached.
  const double along = step / static_cast<double>(flickerSteps);
  return {along, along};
}

// The words go into the JSON, the table and the image names alike, so a change here shows up in
// all three.
const char* colourSpaceName(bool linearLight) { return linearLight ? "linear" : "gamma"; }

// Gives names such as "msaa x4" or "taa converged", with the granted count and not the one asked
// for.
std::string modeFiguresName(const ModeFigures& figures) {
  std::string name = aaModes[figures.mode].name;
  if (figures.msaaSamples > 0) name += " x" + std::to_string(figures.msaaSamples);
  if (figures.converged) name += " converged";
  return name;
}

nlohmann::ordered_json modeMeasurementJson(const ModeMeasurementReport& report,
                                           const std::string& program) {
  using Json = nlohmann::ordered_json;
  Json document;
  document["report"] = "msaa-cube anti-aliasing modes";
  document["layout"] = layoutVersion;
  document["program"] = program;
  document["GL_VENDOR"] = report.vendor;
  document["GL_RENDERER"] = report.renderer;
  document["GL_VERSION"] = report.version;
  document["image_size_px"] = imageSize;
  document["reference"] = "exact coverage";
  document["pattern_partial_pixels"] = report.exactPartialPixels;
  document["coverage_epsilon"] = coverageEpsilon;
  document["reference_samples_per_pixel"] = referenceBlockSize * referenceBlockSize;
  document["flip_pixels_per_degree"] = flipPixelsPerDegree();
  document["passes_per_mode"] = report.passesPerMode;
  document["timing"] =
      "one pass of every mode a round, the order rotated each round; each time the median of "
      "its rounds, each spread their interquartile range";
  document["timer_queries"] = report.timerQueries;
  document["reference_made"] = report.referenceMade;
  document["linear_light_measured"] = report.linearLightMeasured;
  // A default Json is null, which the document uses throughout for a value that does not apply or
  // was not measured, so that 0 stays a real figure.
  document["linear_light_unavailable_reason"] =
      report.linearLightMeasured ? Json() : Json(report.linearLightReason);
  Json turns = Json::array();
  for (float seconds : sceneMeasurementTurns) turns.push_back(jsonFloat(seconds));
  document["scene_turns_s"] = std::move(turns);
  Json subjectTurns = Json::array();
  for (float seconds : subjectMeasurementTurns) subjectTurns.push_back(jsonFloat(seconds));
  document["subject_turns_s"] = std::move(subjectTurns);
  document["flicker_sweep"] =
      "the pattern, and the model at the timed turn, moved along the diagonal by 1/8 pixel in x "
      "and in y a frame, over 8 frames";
  // The passes that drawMeasured makes for a converged row, the one read back included.
  document["taa_converged_frames"] = convergenceCycles * temporalParameters().phases;
  Json checks = Json::array();
  for (const bool linearLight : {false, true}) {
    // Gamma comes first in the list, so the break leaves just its check.
    if (linearLight && !report.linearLightMeasured) break;
    Json check;
    check["color_space"] = colourSpaceName(linearLight);
    check["supersampled_reference_rms"] =
        report.referenceMade ? Json(report.supersampledReferenceRms[linearLight ? 1 : 0]) : Json();
    checks.push_back(std::move(check));
  }
  document["reference_checks"] = std::move(checks);

  // The errors are figures only where the reference was made.
  const auto measured = [&](auto value) { return report.referenceMade ? Json(value) : Json(); };
  Json modes = Json::array();
  for (const ModeFigures& figures : report.modes) {
    Json row;
    row["mode"] = aaModes[figures.mode].name;
    row["converged"] = figures.converged;
    row["color_space"] = colourSpaceName(figures.linearLight);
    row["msaa_samples"] = figures.msaaSamples > 0 ? Json(figures.msaaSamples) : Json();
    row["samples_per_pixel"] = figures.samplesPerPixel;
    row["cpu_ms"] = figures.cpuMs;
    // A negative time means no GPU figure and becomes null, as does its spread below.
    row["gpu_ms"] = figures.gpuMs >= 0.0 ? Json(figures.gpuMs) : Json();
    row["complete_ms"] = figures.completeMs;
    const auto spread = [](const TimeSpread& times) {
      return Json::array({times.low, times.high});
    };
    row["cpu_ms_spread"] = spread(figures.cpu);
    row["gpu_ms_spread"] = figures.gpuMs >= 0.0 ? spread(figures.gpu) : Json();
    row["complete_ms_spread"] = spread(figures.complete);
    // None where off's time reads 0 (a browser's coarse clock).
    const bool ratio = figures.ratioToOff.median > 0.0;
    row["ratio_to_off"] = ratio ? Json(figures.ratioToOff.median) : Json();
    row["ratio_to_off_spread"] = ratio ? spread(figures.ratioToOff) : Json();
    row["pattern_partial_pixels"] = figures.pattern.partialPixels;
    row["pattern_rms"] = measured(figures.pattern.partialRms);
    row["pattern_bound"] = figures.patternBound;
    row["within_bound"] = measured(figures.withinBound());
    row["pattern_solid_max_error_steps"] = measured(figures.pattern.solidLargestSteps);
    row["pattern_psnr_db"] = measured(figures.pattern.psnrDb);
    // Needs both: without references no prediction was made, and some modes have no known samples
    // to predict from.
    const bool predicted = report.referenceMade && figures.hasPrediction;
    row["predicted_pixels_off"] = predicted ? Json(figures.prediction.pixelsOff) : Json();
    row["predicted_largest_steps"] = predicted ? Json(figures.prediction.largestSteps) : Json();
    row["predicted_rms"] = predicted ? Json(figures.predictionRms) : Json();
    row["scene_rms"] = measured(figures.sceneRms);
    row["pattern_ssim"] = measured(figures.patternSsim);
    row["pattern_flip"] = measured(figures.patternFlip);
    row["scene_ssim"] = measured(figures.sceneSsim);
    row["scene_flip"] = measured(figures.sceneFlip);
    row["flicker"] = measured(figures.flicker);
    row["scene_flicker"] = measured(figures.sceneFlicker);
    Json subjects;
    for (int subject = 0; subject < measuredSubjectCount; ++subject) {
      // Keyed by the subject's name, with the index shared by measuredSubjects and subjectRms.
      subjects[labSubjects[measuredSubjects[subject]].name] = figures.subjectRms[subject];
    }
    row["subjects"] = report.referenceMade ? subjects : Json();
    modes.push_back(std::move(row));
  }
  document["modes"] = std::move(modes);
  Json unmeasured = Json::array();
  for (const UnmeasuredMode& mode : report.unmeasured) {
    Json element;
    element["mode"] = aaModes[mode.mode].name;
    element["color_space"] = colourSpaceName(mode.linearLight);
    element["reason"] = mode.reason;
    unmeasured.push_back(std::move(element));
  }
  // An empty array when every mode was measured, so the key is there either way.
  document["unmeasured"] = std::move(unmeasured);
  return document;
}

void printModeMeasurement(const ModeMeasurementReport& report, std::ostream& out) {
  out << "Every anti-aliasing mode on " << report.renderer << " (" << report.version << "), "
      << report.passesPerMode << " rounds of a timed pass each into the " << imageSize << " x "
      << imageSize
      << " texture\n(medians; GPU the interquartile range beside it, x off the ratio to off's "
         "time in the same rounds);\nedge errors against the pattern's exact coverage (the scene's "
         "against a "
      << referenceBlockSize << " x " << referenceBlockSize
      << " supersampled reference), RGB in 0 to 1,\neach mode in gamma and in linear light; "
         "predicted: pixels more than a step off the image\nits own samples predict, and the "
         "largest step; SSIM and FLIP's mean of the pattern, then of the scene; flicker: the\n"
         "pattern, then the scene, moved by 1/8 pixel diagonally over "
      << flickerSteps
      << " frames, the mean of the error's deviation; the glossy and\nthe textured teapot "
         "inside their outline, the fence over the whole image, against their own references; "
         "taa\nconverged after "
      << convergenceCycles * temporalParameters().phases << " frames:\n";
  // The condition covers all the error columns, so a reader sees once why they are missing from
  // the rows below.
  if (!report.referenceMade) {
    out << "  (the driver takes no " << imageSize * referenceBlockSize << " x "
        << imageSize * referenceBlockSize << " target: errors not measured)\n";
  }
  if (!report.linearLightMeasured) {
    out << "  (linear light not measured: " << report.linearLightReason << ")\n";
  }
  // One buffer serves every line in turn; snprintf cuts a longer one short rather than writing
  // past the end.
  char line[384];
  if (report.referenceMade) {
    std::snprintf(line, sizeof line,
                  "  %d partly covered pixels; the %d x %d reference against the exact one: "
                  "RMS %.4f in gamma",
                  report.exactPartialPixels, referenceBlockSize, referenceBlockSize,
                  report.supersampledReferenceRms[0]);
    out << line;
    if (report.linearLightMeasured) {
      std::snprintf(line, sizeof line, ", %.4f in linear light",
                    report.supersampledReferenceRms[1]);
      out << line;
    }
    out << "\n";
  }
  // The widths here have to match those of the row formats below, or the columns drift apart.
  std::snprintf(line, sizeof line,
                "  %-24s %-6s %4s %8s %8s %13s %9s %6s %9s %7s %6s %5s %7s %9s %9s %6s %6s %6s "
                "%6s %7s %7s %7s %7s %7s\n",
                "mode", "space", "spp", "CPU ms", "GPU ms", "GPU IQR", "done ms", "x off",
                "pattern", "bound", "holds", "solid", "PSNR dB", "scene", "predicted", "SSIM",
                "FLIP", "SSIM", "FLIP", "flicker", "flicker", "glossy", "texture", "fence");
  out << line;
  for (const ModeFigures& figures : report.modes) {
    // The dash stays where there is no GPU time, which is why the rows print these two columns as
    // strings.
    char gpu[16] = "-";
    char gpuSpread[32] = "-";
    if (figures.gpuMs >= 0.0) {
      std::snprintf(gpu, sizeof gpu, "%8.3f", figures.gpuMs);
      std::snprintf(gpuSpread, sizeof gpuSpread, "%.3f-%.3f", figures.gpu.low, figures.gpu.high);
    }
    const std::string name = modeFiguresName(figures);
    const char* space = colourSpaceName(figures.linearLight);
    if (report.referenceMade) {
      // Starts as a dash too, for a mode without a prediction; otherwise it holds the pixels off
      // and the largest step.
      char predicted[24] = "-";
      if (figures.hasPrediction) {
        std::snprintf(predicted, sizeof predicted, "%d, %d", figures.prediction.pixelsOff,
                      figures.prediction.largestSteps);
      }
      std::snprintf(
          line, sizeof line,
          "  %-24s %-6s %4d %8.3f %8s %13s %9.3f %6.2f %9.4f %7.3f %6s %5d %7.2f %9.4f %9s %6.4f "
          "%6.4f %6.4f %6.4f %7.4f %7.4f %7.4f %7.4f %7.4f\n",
          name.c_str(), space, figures.samplesPerPixel, figures.cpuMs, gpu, gpuSpread,
          figures.completeMs, figures.ratioToOff.median, figures.pattern.partialRms,
          figures.patternBound, figures.withinBound() ? "yes" : "no",
          figures.pattern.solidLargestSteps, figures.pattern.psnrDb, figures.sceneRms, predicted,
          figures.patternSsim, figures.patternFlip, figures.sceneSsim, figures.sceneFlip,
          figures.flicker, figures.sceneFlicker, figures.subjectRms[0], figures.subjectRms[1],
          figures.subjectRms[2]);
    } else {
      // Without references the row ends at the bound, which is known from the sample count alone;
      // the pattern's error is a dash.
      std::snprintf(line, sizeof line, "  %-24s %-6s %4d %8.3f %8s %13s %9.3f %6.2f %9s %7.3f\n",
                    name.c_str(), space, figures.samplesPerPixel, figures.cpuMs, gpu, gpuSpread,
                    figures.completeMs, figures.ratioToOff.median, "-", figures.patternBound);
    }
    out << line;
  }
  for (const UnmeasuredMode& mode : report.unmeasured) {
    // Names the mode and the space but no sample count, which the reason carries where a count was
    // refused.
    out << "  " << aaModes[mode.mode].name << " (" << colourSpaceName(mode.linearLight)
        << "): not measured, " << mode.reason << "\n";
  }
  out.flush();
}
