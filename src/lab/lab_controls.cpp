// The lab's state changes behind its keys.
#include "lab/lab_controls.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "frame/app_state.h"
#include "frame/controls.h"
#include "frame/turn_clock.h"
#include "lab/aa_modes.h"
#include "lab/lab_subjects.h"
#include "lab/temporal_aa.h"

void setLabModeA(int mode) {
  if (labState.mode[labHalfA] != mode) resetTemporalHistory();
  labState.mode[labHalfA] = mode;
}

void setLabMode(int half, int mode) {
  if (half == labHalfA) {
    setLabModeA(mode);
  } else {
    if (labState.mode[half] != mode) resetTemporalHistory();
    labState.mode[half] = mode;
  }
}

bool chooseLabMode(int half, int mode) {
  LabState& lab = labState;
  if (mode < 0 || mode >= aaModeCount || !lab.available[mode]) return false;
  lab.shown = true;
  setLabMode(half, mode);
  printLabState();
  return true;
}

void nextLabMode(int half) {
  LabState& lab = labState;
  lab.shown = true;
  // Every mode but one may be unavailable: then the half keeps its own.
  for (int step = 1; step < aaModeCount; ++step) {
    const int mode = (lab.mode[half] + step) % aaModeCount;
    if (!lab.available[mode]) continue;
    setLabMode(half, mode);
    break;
  }
  printLabState();
}

void setLabSubject(int subject) {
  if (subject >= 0 && subject < labSubjectCount) labState.subject = subject;
}

void nextLabSubject() {
  labState.shown = true;
  setLabSubject((labState.subject + 1) % labSubjectCount);
  printLabState();
}

void toggleLabCompare() {
  labState.shown = true;
  labState.compare = !labState.compare;
  printLabState();
}

void toggleLabLoupe() {
  labState.shown = true;
  labState.loupe = !labState.loupe;
  printLabState();
}

void toggleLabTurnPause() {
  labState.shown = true;
  toggleTurnPause();
}

void stepLabTurn() {
  labState.shown = true;
  stepTurn();
}

void toggleLabLinearLight() {
  LabState& lab = labState;
  lab.shown = true;
  if (!lab.linearLightAvailable) {
    std::cout << "Lab: linear light unavailable: " << lab.linearLightUnavailableReason
              << std::endl;
    return;
  }
  lab.linearLight = !lab.linearLight;
  std::cout << "Lab: " << labColourSpaceWords(lab.linearLight) << std::endl;
}

void moveLabLoupe(int dx, int dy) {
  LabState& lab = labState;
  const int largest = renderTargetSize - loupeRegionSize(lab.loupeZoom);
  lab.loupeX = std::clamp(lab.loupeX + dx, 0, largest);
  lab.loupeY = std::clamp(lab.loupeY + dy, 0, largest);
  std::cout << "Loupe at " << lab.loupeX << ", " << lab.loupeY << std::endl;
}

bool setLabLoupeZoom(int zoom) {
  if (std::find(std::begin(loupeZooms), std::end(loupeZooms), zoom) == std::end(loupeZooms)) {
    return false;
  }
  LabState& lab = labState;
  // Every region's side is even, so the centre stays on the same texel corner.
  const int side = loupeRegionSize(lab.loupeZoom);
  const int newSide = loupeRegionSize(zoom);
  const int largest = renderTargetSize - newSide;
  lab.loupeX = std::clamp(lab.loupeX + (side - newSide) / 2, 0, largest);
  lab.loupeY = std::clamp(lab.loupeY + (side - newSide) / 2, 0, largest);
  lab.loupeZoom = zoom;
  std::cout << "Loupe x " << zoom << ": " << newSide << " x " << newSide << " at " << lab.loupeX
            << ", " << lab.loupeY << std::endl;
  return true;
}

void toggleLabMsaa() {
  // From a mode other than msaa and off it goes to msaa. Without a complete multisample
  // framebuffer nothing turns msaa on, as with toggleMsaa: msaa stays, the rest go off.
  const bool msaa = labState.mode[labHalfA] == aaMsaa;
  const bool toMsaa = appState.msaaAvailable ? !msaa : msaa;
  printMsaaMode(toMsaa);
  setLabModeA(toMsaa ? aaMsaa : aaOff);
}

void printLabState() {
  const LabState& lab = labState;
  std::cout << "Lab: A " << aaModes[lab.mode[labHalfA]].name << ", B "
            << aaModes[lab.mode[labHalfB]].name << ", compare " << (lab.compare ? "on" : "off")
            << ", loupe " << (lab.loupe ? "on" : "off");
  // The teapot, the plain program's subject, goes without saying.
  if (lab.subject != subjectTeapot) std::cout << ", subject " << labSubjects[lab.subject].name;
  std::cout << std::endl;
}
