// The mode table's lookups and the lab's state.
#include "lab/aa_modes.h"

#include <cstdio>
#include <string>

#include "lab/lab_subjects.h"


LabState labState;

// The match is exact and case-sensitive. The index returned doubles as the AaMode value because
// the rows of aaModes stand in the enum's order, so a new mode needs its row and its enumerator at
// the same place.
int findAaMode(std::string_view name) {
  for (int mode = 0; mode < aaModeCount; ++mode) {
    if (name == aaModes[mode].name) return mode;
  }
  return -1;
}

const char* aaModeNames() {
  // Joined once, on the first call, and kept for the life of the program, so the pointer returned
  // stays valid after the function ends.
  static const std::string names = [] {
    std::string joined;
    for (const AaModeInfo& mode : aaModes) {
      if (!joined.empty()) joined += ", ";
      joined += mode.name;
    }
    return joined;
  }();
  return names.c_str();
}

// The mode indexes the table unchecked, so the -1 of findAaMode must be turned away before it gets
// here. For ssaa3 the factor 3 gives 3 * 3 = 9; msaa-tent returns msaaSamples as passed; taa gives
// 1, its history not counted.
int aaSamplesPerPixel(int mode, int msaaSamples) {
  const AaModeInfo& info = aaModes[mode];
  if (info.multisampled) return msaaSamples;
  return info.supersampleFactor * info.supersampleFactor;
}

void formatLabModeLine(char* text, std::size_t size, int half, int msaaSamples) {
  const int mode = labState.mode[half];
  const int samples = aaSamplesPerPixel(mode, msaaSamples);
  std::snprintf(text, size, "%c: %s, %d sample%s per pixel", half == labHalfA ? 'A' : 'B',
                aaModes[mode].name, samples, samples == 1 ? "" : "s");
}

void formatLabSummaryLine(char* text, std::size_t size, int msaaSamples) {
  const LabState& lab = labState;
  const int a = lab.mode[labHalfA];
  const int b = lab.mode[labHalfB];
  const int samplesA = aaSamplesPerPixel(a, msaaSamples);
  // The teapot goes without saying; another subject ends the line: "... on fence".
  const bool teapot = lab.subject == subjectTeapot;
  // The joining word and the name are separate strings, both empty for the teapot, so the same
  // format serves with and without a subject.
  const char* on = teapot ? "" : " on ";
  const char* subject = teapot ? "" : labSubjects[lab.subject].name;
  if (!lab.compare) {
    std::snprintf(text, size, "Lab: A %s (%d spp)%s%s", aaModes[a].name, samplesA, on, subject);
    return;
  }
  std::snprintf(text, size, "Lab: A %s (%d spp), B %s (%d spp)%s%s", aaModes[a].name, samplesA,
                aaModes[b].name, aaSamplesPerPixel(b, msaaSamples), on, subject);
}

void formatLabTimeLine(char* text, std::size_t size, int half) {
  const LabState& lab = labState;
  const auto cpu = static_cast<double>(lab.cpuMs[half]);
  // One flag covers both halves, while the times are kept for each half.
  if (lab.gpuMeasured) {
    std::snprintf(text, size, "CPU %.3f ms, GPU %.3f ms", cpu, static_cast<double>(lab.gpuMs[half]));
  } else {
    std::snprintf(text, size, "CPU %.3f ms, GPU -", cpu);
  }
}

const char* labColourSpaceWords(bool linearLight) { return linearLight ? "linear light" : "gamma"; }

bool labLinearLightOn() {
  const LabState& lab = labState;
  // The wish alone is not enough: linearLight starts true but linearLightAvailable starts false,
  // so the answer is gamma until the lab is shown and support has been recorded.
  return lab.shown && lab.linearLight && lab.linearLightAvailable;
}

void formatLoupeLabel(char* text, std::size_t size) {
  const LabState& lab = labState;
  // The zoom divides the inset's 256 texels, so it must not be 0: zoom 16 gives a region of 16 x
  // 16, zoom 2 one of 128 x 128.
  const int side = loupeRegionSize(lab.loupeZoom);
  std::snprintf(text, size, "loupe %d x %d at (%d, %d), x %d", side, side, lab.loupeX, lab.loupeY,
                lab.loupeZoom);
}
