// The anti-aliasing modes of the lab as data: their names, what each stands for in samples
// per pixel, and the state of the lab (mode A and mode B, the compare view, the loupe).
// The lab draws them (lab/aa_mode.h); the front ends read and change this.
#pragma once

#include <cstddef>
#include <string_view>


enum AaMode : int {
  aaOff,
  aaMsaa,
  aaMsaaSampleShading,
  aaMsaaA2c,
  aaSsaa2,
  aaSsaa3,
  aaSsaa4,
  aaFxaa,
  aaMsaaTent,
  aaMsaaGaussian,
  aaMsaaBlackmanHarris,
  aaTaa,
};

struct AaModeInfo {
  const char* name;
  // The model is drawn at this many times the target's size in each direction.
  int supersampleFactor;
  // The samples per pixel follow the granted multisample count.
  bool multisampled;
  // Each pixel is the plain average of its own samples, so their positions predict it: not
  // so where a filter, a blend or a history has its say.
  bool boxOfItsSamples;
  const char* summary;
};

inline constexpr AaModeInfo aaModes[] = {
    {"off", 1, false, true, "straight into the texture's framebuffer"},
    {"msaa", 1, true, true, "multisample renderbuffers resolved by a blit"},
    {"msaa-sample-shading", 1, true, true, "the same, every sample shaded on its own"},
    {"msaa-a2c", 1, true, true, "msaa, the fence's alpha turned into coverage"},
    {"ssaa2", 2, false, true, "drawn at 2 x 2 the size, each block averaged"},
    {"ssaa3", 3, false, true, "drawn at 3 x 3 the size, each block averaged"},
    {"ssaa4", 4, false, true, "drawn at 4 x 4 the size, each block averaged"},
    {"fxaa", 1, false, false, "the off image through an edge-blending filter"},
    {"msaa-tent", 1, true, false, "multisample texture resolved by a tent of radius 1 pixel"},
    {"msaa-gaussian", 1, true, false, "the same by a Gaussian, sigma 0.5, radius 1.5 pixels"},
    {"msaa-blackman-harris", 1, true, false, "the same by a Blackman-Harris of radius 2 pixels"},
    {"taa", 1, false, false, "a jittered sample a frame into a reprojected, clamped history"},
};
inline constexpr int aaModeCount = sizeof aaModes / sizeof aaModes[0];

// The mode of that name, or -1.
int findAaMode(std::string_view name);

// The names joined by ", ", for a usage error: "off, msaa, ...".
const char* aaModeNames();

// What a mode stands for: off and fxaa 1, msaa `msaaSamples`, ssaaK K * K.
int aaSamplesPerPixel(int mode, int msaaSamples);

// The lab's two halves: A the left (or only) one, B the right one in the compare view.
enum LabHalf : int { labHalfA, labHalfB };
inline constexpr int labHalfCount = 2;

// The loupe's enlargements. Its inset keeps its size on the screen at each, so the larger
// the zoom the smaller the square region of the off-screen image it shows.
inline constexpr int loupeZooms[] = {2, 4, 8, 16};
inline constexpr int defaultLoupeZoom = 8;
inline constexpr int loupeInsetSize = 256;

// Side of the loupe's region, in texels, at `zoom`.
constexpr int loupeRegionSize(int zoom) { return loupeInsetSize / zoom; }

struct LabState {
  // A lab option was given or a lab key pressed: the overlay shows the lab's lines. Until
  // then the shader renderer's window is the plain program's.
  bool shown = false;
  int mode[labHalfCount] = {aaMsaa, aaOff};
  bool compare = false;
  bool loupe = false;
  // What every mode draws (lab/lab_subjects.h), set by setLabSubject.
  int subject = 0;
  // The loupe region's bottom-left texel in the off-screen image; on the teapot's outline
  // (the top of its lid) at the start.
  int loupeX = 112;
  int loupeY = 176;
  // One of loupeZooms, set by setLabLoupeZoom.
  int loupeZoom = defaultLoupeZoom;
  // Filled by the shader renderer at start-up.
  bool available[aaModeCount] = {};
  char unavailableReason[aaModeCount][96] = {};
  // What the lab averages (--color-space, L): linear light in sRGB targets, or gamma, the
  // encoded values in the plain program's formats. Linear light needs sRGB targets the
  // driver encodes into (on demand, or always as WebGL 2 does); where it has none, why not,
  // and the lab averages in gamma.
  bool linearLight = true;
  bool linearLightAvailable = false;
  char linearLightUnavailableReason[96] = {};
  // The last pass of each half: the CPU's issue time, and the GPU's where a timer query
  // exists (gpuMeasured) and a result has come back.
  float cpuMs[labHalfCount] = {};
  float gpuMs[labHalfCount] = {};
  bool gpuMeasured = false;
};

extern LabState labState;

// The lab's lines of a half: "A: ssaa4, 16 samples per pixel" (`msaaSamples` the count
// the msaa modes stand for) and "CPU 0.123 ms, GPU 0.456 ms", with "GPU -" where there
// is no timer query.
void formatLabModeLine(char* text, std::size_t size, int half, int msaaSamples);
// The top line once the lab is shown, what is drawn: "Lab: A ssaa4 (16 spp), B msaa
// (4 spp)", half A alone outside the compare view.
void formatLabSummaryLine(char* text, std::size_t size, int msaaSamples);
void formatLabTimeLine(char* text, std::size_t size, int half);
// The colour space as the overlay names it: "linear light" or "gamma".
const char* labColourSpaceWords(bool linearLight);
// Whether the lab draws in linear light now: shown, asked for and available.
bool labLinearLightOn();

// What the loupe shows: "loupe 32 x 32 at (112, 176), x 8", its region's bottom-left texel.
void formatLoupeLabel(char* text, std::size_t size);
