// Every anti-aliasing mode of the lab measured one way, by the benchmark on the desktop's
// core renderer and by the page in the browser: what the mode's off-screen pass costs (the
// CPU's time to issue it, the GPU's by a timer query, the time until glFinish returns) and
// what it buys (the edge pattern's errors against its 16 x 16 supersampled reference with
// the bound for the mode's samples per pixel, and the scene's edge error over a few turns
// of the model, and each subject's against its own), and how much the pattern's and the
// model's errors flicker as they move by sub-pixel steps. taa is measured twice: as one frame from
// a new history, and converged on the still pattern. The msaa modes are measured at every sample
// count the driver grants, and every mode in both colour spaces: gamma and, where the lab has it,
// linear light.
//
// The work comes in steps, so that a page can run one an animation frame: WebGL gives a
// timer query's result only after the frame that ended the query, so the GPU times come
// in at the last steps. Times are taken in rounds, a pass of every mode a round in an
// order rotated each round, so that what the machine does meanwhile falls on every mode
// alike; each is the median of its rounds with their interquartile range.
#pragma once

#include <cstdint>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "lab/edge_metrics.h"
#include "lab/exact_pattern.h"
#include "lab/lab_subjects.h"

// A time over the measurement's rounds: the median and the interquartile range.
struct TimeSpread {
  double median = 0.0;
  double low = 0.0;   // the first quartile
  double high = 0.0;  // the third
};

// The subjects measured beside the teapot, each against its own 16 x 16 reference: the
// glossy and textured teapots inside their outline (the pixels wholly covered, where only
// their shading and texture differ), the fence over the whole image.
inline constexpr int measuredSubjects[] = {subjectGlossy, subjectTexture, subjectFence};
inline constexpr int measuredSubjectCount = static_cast<int>(std::size(measuredSubjects));
// The turns of the model the subjects' errors are the mean over.
inline constexpr float subjectMeasurementTurns[] = {3.0f, 7.0f};

// The flicker sweep: the pattern (and the model at the timed turn) moved along the
// diagonal, an eighth of a pixel in x and in y a frame, over 8 frames.
inline constexpr int flickerSteps = 8;
PatternOffset flickerOffset(int step);

// taa's converged row: this many cycles of its jitter's phases on the still pattern (and on
// each still turn of the model), the history kept.
inline constexpr int convergenceCycles = 4;

struct ModeFigures {
  int mode = 0;         // into aaModes
  // taa's second row: its figures once its history has converged (convergenceCycles);
  // under the flicker sweep converged on the first step, then one frame a step, the history
  // carried across. Its first row, like every other mode, draws each image from a new
  // history.
  bool converged = false;
  int msaaSamples = 0;  // the count granted, for an msaa mode; 0 for the others
  // Averaged in linear light (sRGB targets), against a reference averaged the same way;
  // else in gamma, the encoded values.
  bool linearLight = false;
  int samplesPerPixel = 1;
  // One pass per round, the rounds interleaved (every mode once a round, the order
  // rotated each round): the medians, and beside them the spreads.
  double cpuMs = 0.0;
  double gpuMs = -1.0;  // -1 without a timer query's result
  double completeMs = 0.0;
  TimeSpread cpu, gpu, complete;
  // Round by round, the time (GPU where every round has one, else complete) over off's
  // in the same round and colour space.
  TimeSpread ratioToOff;
  // Against the pattern's exact reference, partly covered as exact coverage says.
  PatternError pattern;
  double patternBound = 0.0;  // edgeErrorBound(samplesPerPixel)
  // Against the exact pattern point-sampled at the mode's own samples and averaged in its
  // colour space; hasPrediction false for a mode without a grid (fxaa), or an msaa count
  // whose positions were not given.
  bool hasPrediction = false;
  PredictionMismatch prediction;
  double predictionRms = 0.0;  // of the predicted image against the exact reference
  // The mean over the scene's turns of the edge error where the model meets the
  // background; -1 where the reference could not be made.
  double sceneRms = -1.0;
  // The field's image measures against the same references, over the whole image as
  // displayed (lab/image_quality.h): SSIM (1 is the reference) and FLIP's mean (0 is),
  // the scene's the mean over its turns.
  double patternSsim = 0.0;
  double patternFlip = 0.0;
  double sceneSsim = 0.0;
  double sceneFlip = 0.0;
  // The mean over the flicker sweep's pixels of their error's temporal standard deviation
  // (TemporalDeviation), of the values the colour space compares.
  double flicker = 0.0;
  // The same of the model at the timed turn moved through the sweep, each step against its
  // own 16 x 16 reference, over the pixels that reference has mixed.
  double sceneFlicker = 0.0;
  // Per measuredSubjects, the RMS error against the subject's reference, RGB in 0 to 1, the
  // mean over subjectMeasurementTurns; -1 where not measured.
  double subjectRms[measuredSubjectCount] = {-1.0, -1.0, -1.0};

  bool withinBound() const { return pattern.partialRms <= patternBound; }
};

// What a row's figures come from, kept when asked (measureAllModes's keepImages): the
// pattern and the scene (at the timed turn) as drawn, RGBA rows bottom first, and the
// pattern its samples predict (empty without a prediction).
struct ModeImages {
  std::vector<std::uint8_t> pattern, scene;
  std::vector<ReferencePixel> predicted;
};

struct UnmeasuredMode {
  int mode = 0;
  bool linearLight = false;
  std::string reason;
};

struct ModeMeasurementReport {
  std::string vendor, renderer, version;
  int passesPerMode = 0;  // the rounds: one timed pass of each mode a round
  bool timerQueries = false;
  // False when the driver takes no target of the reference's size: errors are then not
  // measured (patternBound stays, partialPixels 0, sceneRms -1).
  bool referenceMade = false;
  // The 16 x 16 reference of the pattern against the exact one, over the exact one's
  // partly covered pixels, per colour space ([0] gamma, [1] linear light).
  int exactPartialPixels = 0;
  double supersampledReferenceRms[2] = {0.0, 0.0};
  // Every mode is measured in gamma, then in linear light where the lab has it; where not,
  // why not.
  bool linearLightMeasured = false;
  std::string linearLightReason;
  // In the lab's order, the gamma rows first.
  std::vector<ModeFigures> modes;
  // When kept: one per row of modes, and per colour space the pattern's exact reference
  // and the scene's supersampled one at the timed turn.
  std::vector<ModeImages> images;
  std::vector<ReferencePixel> exactPattern[2];
  std::vector<ReferencePixel> sceneReference[2];
  std::vector<UnmeasuredMode> unmeasured;
};

// The turns of the model (seconds into its animation) the scene's error is the mean over.
inline constexpr float sceneMeasurementTurns[] = {0.0f, 3.0f, 7.0f, 12.0f};
// The turn whose pass is timed.
inline constexpr float timedTurnSeconds = 3.0f;

// Where the samples of a count lie in the pixel, as the probe measures them: what the msaa
// modes' predicted images are sampled at.
struct MsaaSampleOffsets {
  int samples = 0;
  std::vector<SampleOffset> offsets;
};

// After createShaderRenderer and createLab, with their context current: builds the edge
// pattern and finds the granted counts. The program's own state (its sample count and draw
// mode) is put back when the measurement ends; the lab's modes it does not change.
void startModeMeasurement(int passesPerMode, std::vector<MsaaSampleOffsets> msaaOffsets = {},
                          bool keepImages = false);

// Does the next piece of work, leaving the window's framebuffer bound; true once every
// figure is in. The steps after the last mode wait for timer queries, which a few frames
// later either answer or are given up (gpuMs -1).
bool stepModeMeasurement();

// Steps done and steps in all (the count may grow by the waits for queries at the end).
// Ends a measurement before its last step (the page's WebGL context was lost): what it made
// is deleted, the program's state put back, and its report is not to be read.
void abandonModeMeasurement();

int modeMeasurementStepsDone();
int modeMeasurementStepCount();

// The figures so far; whole once stepModeMeasurement has returned true.
const ModeMeasurementReport& modeMeasurementReport();

// Runs every step at once: the desktop's way, where glFinish makes the queries' results
// available at once.
// With keepImages the report keeps the images (ModeImages) as well.
const ModeMeasurementReport& measureAllModes(int passesPerMode,
                                             std::vector<MsaaSampleOffsets> msaaOffsets = {},
                                             bool keepImages = false);

// The colour space as the JSON and the table name it: "linear" or "gamma".
const char* colourSpaceName(bool linearLight);

// The mode's name as the table shows it: "msaa x4", "ssaa2", "taa converged".
std::string modeFiguresName(const ModeFigures& figures);

// The report as JSON (docs/modes.schema.json); `program` names what made it
// ("msaa-cube-bench 1.0.0").
nlohmann::ordered_json modeMeasurementJson(const ModeMeasurementReport& report,
                                           const std::string& program);

// The report as a table, a row a mode, then the unmeasured modes and why.
void printModeMeasurement(const ModeMeasurementReport& report, std::ostream& out);
