// The panel is immediate-mode: each frame it reads the lab's state and calls the same
// functions the keys call, so a control for a new setting is a line in drawSettings.
#include "desktop/panel.h"

#include <GL/freeglut.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "desktop/command_line.h"
#include "desktop/core_startup.h"
#include "desktop/input.h"
#include "frame/app_state.h"
#include "frame/controls.h"
#include "frame/draw_modes.h"
#include "lab/aa_modes.h"
#include "lab/fxaa.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "lab/lab_samples.h"
#include "lab/lab_subjects.h"
#include "lab/mode_images.h"
#include "lab/mode_measurement.h"
#include "lab/resolve_filters.h"
#include "lab/temporal_aa.h"
#include "output/json_file.h"
#include "output/whole_file.h"
#include "shader/glyph_atlas.h"
#include "shader/renderer.h"
#include "shader/shader_renderer.h"

namespace {

constexpr int plottedFrames = 240;
constexpr int measuredPasses = 8;

struct Measurement {
  bool running = false;
  bool done = false;
  int startedMs = 0;
  // The table's rows in the order shown; sorted again when a header is clicked.
  std::vector<int> order;
  // Where the figures (measurementFileName) and the images go; none when empty.
  char folder[256] = {};
  std::string message;
};

constexpr const char* measurementFileName = "modes.json";

struct Panel {
  bool made = false;
  bool shown = false;
  float frameMs[labHalfCount][plottedFrames] = {};
  int nextFrame = 0;
  int sampleCounts[labSampleCountCapacity] = {};
  int sampleCountCount = 0;
  char driverName[128] = {};
  char driverVersion[128] = {};
  GLint maxSamples = 0;
  GLint maxTextureSize = 0;
  // Keys let go of since the last frame. The panel reads a key's state once a frame, so a
  // press and its release between two frames (a quick tap) would not be seen: the release
  // waits until a frame has seen the key down.
  bool charReleased[256] = {};
  bool specialReleased[256] = {};
  Measurement measurement;
};

Panel panel;

void copyGlString(char* text, std::size_t size, GLenum name) {
  const auto* value = reinterpret_cast<const char*>(glGetString(name));
  std::snprintf(text, size, "%s", value != nullptr ? value : "?");
}

// The toolkit's events reach the panel first while it is shown; what it takes (a click on
// a control, a key typed into a text field) goes no further.
void onPanelKey(unsigned char key, int x, int y) {
  if (panel.shown) {
    ImGui_ImplGLUT_KeyboardFunc(key, x, y);
    if (ImGui::GetIO().WantTextInput) return;
  }
  onKeyCore(key, x, y);
}

// The modifiers as the backend reads them: the toolkit answers only inside its callbacks.
void readModifiers() {
  ImGuiIO& io = ImGui::GetIO();
  const int modifiers = glutGetModifiers();
  io.KeyCtrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
  io.KeyShift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
  io.KeyAlt = (modifiers & GLUT_ACTIVE_ALT) != 0;
}

void onKeyUp(unsigned char key, int /*x*/, int /*y*/) {
  panel.charReleased[key] = true;
  readModifiers();
}

void onSpecialKey(int key, int x, int y) {
  if (key == GLUT_KEY_F1) {
    togglePanel();
    return;
  }
  if (panel.shown) {
    ImGui_ImplGLUT_SpecialFunc(key, x, y);
    if (ImGui::GetIO().WantTextInput) return;
  }
  onSpecialKeyCore(key, x, y);
}

void onSpecialKeyUp(int key, int /*x*/, int /*y*/) {
  if (key >= 0 && key < 256) panel.specialReleased[key] = true;
  readModifiers();
}

// What the backend's release callbacks do but for the modifiers (read above): a letter
// is down as both cases, a control code as its letter too, a special key at 256 on.
void releaseKeys() {
  bool* down = ImGui::GetIO().KeysDown;
  for (int key = 0; key < 256; ++key) {
    if (panel.charReleased[key]) {
      down[key] = false;
      if (key >= 1 && key <= 26) down[key - 1 + 'a'] = down[key - 1 + 'A'] = false;
      if (key >= 'a' && key <= 'z') down[key - 'a' + 'A'] = false;
      if (key >= 'A' && key <= 'Z') down[key - 'A' + 'a'] = false;
    }
    if (panel.specialReleased[key] && key + 256 < IM_ARRAYSIZE(ImGui::GetIO().KeysDown)) {
      down[key + 256] = false;
    }
    panel.charReleased[key] = false;
    panel.specialReleased[key] = false;
  }
}

void onMouseButtonPanel(int button, int state, int x, int y) {
  ImGui_ImplGLUT_MouseFunc(button, state, x, y);
  // A release always reaches the cube: a drag begun on it ends wherever the button is let go.
  if (panel.shown && state == GLUT_DOWN && ImGui::GetIO().WantCaptureMouse) return;
  onMouseButton(button, state, x, y);
}

void onMouseDragPanel(int x, int y) {
  ImGui_ImplGLUT_MotionFunc(x, y);
  onMouseDrag(x, y);
}

void onReshapePanel(int width, int height) {
  ImGui_ImplGLUT_ReshapeFunc(width, height);
  onReshapeCore(width, height);
}

void recordFrameTimes() {
  const LabState& state = labState;
  for (int half = 0; half < labHalfCount; ++half) {
    panel.frameMs[half][panel.nextFrame] =
        state.gpuMeasured ? state.gpuMs[half] : state.cpuMs[half];
  }
  panel.nextFrame = (panel.nextFrame + 1) % plottedFrames;
}

void modeCombo(const char* label, int half) {
  LabState& state = labState;
  if (!ImGui::BeginCombo(label, aaModes[state.mode[half]].name)) return;
  for (int mode = 0; mode < aaModeCount; ++mode) {
    const ImGuiSelectableFlags flags = state.available[mode] ? 0 : ImGuiSelectableFlags_Disabled;
    if (ImGui::Selectable(aaModes[mode].name, state.mode[half] == mode, flags)) {
      chooseLabMode(half, mode);
    }
    if (!state.available[mode] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::SetTooltip("%s", state.unavailableReason[mode]);
    }
  }
  ImGui::EndCombo();
}

void subjectCombo() {
  const int current = labState.subject;
  if (!ImGui::BeginCombo("Subject", labSubjects[current].name)) return;
  for (int subject = 0; subject < labSubjectCount; ++subject) {
    if (ImGui::Selectable(labSubjects[subject].name, subject == current)) setLabSubject(subject);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", labSubjects[subject].summary);
  }
  ImGui::EndCombo();
}

// The parameters of the modes that have them, folded away until opened; each takes effect
// at the next frame through the mode's own setter, which holds it to its range.
void modeParameters() {
  if (!ImGui::CollapsingHeader("Mode parameters")) return;
  const FxaaParameters& fxaa = fxaaParameters();
  float thresholds[2] = {fxaa.leastContrast, fxaa.leastRelativeContrast};
  if (ImGui::SliderFloat2("FXAA least contrast, share", thresholds, 0.0f, 0.5f, "%.4f")) {
    setFxaaThresholds(thresholds[0], thresholds[1]);
  }
  float lone = fxaa.loneBlend;
  if (ImGui::SliderFloat("FXAA lone pixels' blend", &lone, 0.0f, 1.0f, "%.2f")) {
    setFxaaLoneBlend(lone);
  }
  const ResolveFilterParameters& filters = resolveFilterParameters();
  float tent = filters.tentRadius;
  if (ImGui::SliderFloat("Tent radius", &tent, 0.5f, largestResolveRadius, "%.2f px")) {
    setTentRadius(tent);
  }
  float gaussian[2] = {filters.gaussianSigma, filters.gaussianRadius};
  if (ImGui::SliderFloat2("Gaussian sigma, radius", gaussian, 0.1f, largestResolveRadius,
                          "%.2f px")) {
    setGaussian(gaussian[0], gaussian[1]);
  }
  float blackmanHarris = filters.blackmanHarrisRadius;
  if (ImGui::SliderFloat("Blackman-Harris radius", &blackmanHarris, 0.5f, largestResolveRadius,
                         "%.2f px")) {
    setBlackmanHarrisRadius(blackmanHarris);
  }
  const TemporalParameters& temporal = temporalParameters();
  int phases = temporal.phases;
  ImGui::Text("TAA phases");
  ImGui::SameLine();
  bool phasesChanged = ImGui::RadioButton("8", &phases, 8);
  ImGui::SameLine();
  phasesChanged |= ImGui::RadioButton("16", &phases, 16);
  if (phasesChanged) setTemporalPhases(phases);
  float blend = temporal.blend;
  if (ImGui::SliderFloat("TAA share of the new frame", &blend, 1.0f / 64.0f, 1.0f, "%.3f")) {
    setTemporalBlend(blend);
  }
}

// A switch whose change goes through the lab's own toggle (which prints its line).
void toggle(const char* label, bool on, void (*flip)()) {
  bool value = on;
  if (ImGui::Checkbox(label, &value)) flip();
}

void sampleCountCombo() {
  AppState& state = appState;
  char current[16];
  std::snprintf(current, sizeof current, "%d", state.msaaSamples);
  if (ImGui::BeginCombo("Samples asked,", current)) {
    for (int i = 0; i < panel.sampleCountCount; ++i) {
      const int count = panel.sampleCounts[i];
      char item[16];
      std::snprintf(item, sizeof item, "%d", count);
      if (ImGui::Selectable(item, count == state.msaaSamples)) setLabSampleCount(count);
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  if (state.msaaAvailable) {
    ImGui::Text("granted %d", state.msaaGrantedSamples);
  } else {
    ImGui::TextUnformatted("not complete");
  }
}

// D's modes, picked by name: as many presses of D as it takes.
void drawModeCombo() {
  ImGui::SetNextItemWidth(110);
  if (!ImGui::BeginCombo("Draw", drawModes[appState.drawMode].name)) return;
  for (int mode = 0; mode < drawModeCount; ++mode) {
    if (ImGui::Selectable(drawModes[mode].name, mode == appState.drawMode)) {
      while (appState.drawMode != mode) cycleDrawMode();
    }
  }
  ImGui::EndCombo();
}

// On the one text line's height the zoom had before it could be set: without the frame's
// padding the buttons are that high, and the controls below stay where they were.
void loupeZoomButtons() {
  ImGui::TextUnformatted("Loupe zoom");
  ImGui::PushID("loupe zoom");
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
  int zoom = labState.loupeZoom;
  for (const int choice : loupeZooms) {
    char label[8];
    std::snprintf(label, sizeof label, "%d", choice);
    ImGui::SameLine();
    if (ImGui::RadioButton(label, &zoom, choice)) setLabLoupeZoom(zoom);
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

void drawSettings() {
  LabState& state = labState;
  modeCombo("Mode A", labHalfA);
  modeCombo("Mode B", labHalfB);
  subjectCombo();
  toggle("Compare", state.compare, toggleLabCompare);
  ImGui::SameLine();
  toggle("Loupe", state.loupe, toggleLabLoupe);
  ImGui::SameLine();
  toggle("Linear light", state.linearLight, toggleLabLinearLight);
  sampleCountCombo();
  toggle("Pause", appState.turnPaused, toggleLabTurnPause);
  ImGui::SameLine();
  if (ImGui::Button("Step")) stepLabTurn();
  ImGui::SameLine();
  drawModeCombo();
  int region[2] = {state.loupeX, state.loupeY};
  const int largest = renderTargetSize - loupeRegionSize(state.loupeZoom);
  if (ImGui::SliderInt2("Loupe region", region, 0, largest)) {
    moveLabLoupe(region[0] - state.loupeX, region[1] - state.loupeY);
  }
  loupeZoomButtons();
  modeParameters();
}

// A half's last frames as a filled graph, a column for each pair of frames holding the
// longer of the two, so that no spike is lost. Two vertices a column: a plotted line takes
// four a frame, and llvmpipe sets up the panel's triangles on the program's thread, where
// the line plots alone cost 0.15 ms a frame.
void framePlot(const char* label, const float* times, const char* caption) {
  constexpr int framesPerColumn = 2;
  constexpr int columns = plottedFrames / framesPerColumn;
  float heights[columns];
  float largest = 0.0f;
  for (int column = 0; column < columns; ++column) {
    float value = 0.0f;
    for (int frame = 0; frame < framesPerColumn; ++frame) {
      // The oldest frame first, as the ring holds them from nextFrame on.
      const int at = (panel.nextFrame + column * framesPerColumn + frame) % plottedFrames;
      value = std::max(value, times[at]);
    }
    heights[column] = value;
    largest = std::max(largest, value);
  }
  const ImVec2 size(ImGui::CalcItemWidth(), 48.0f);
  const ImVec2 low = ImGui::GetCursorScreenPos();
  const ImVec2 high(low.x + size.x, low.y + size.y);
  ImGui::Dummy(size);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(low, high, ImGui::GetColorU32(ImGuiCol_FrameBg));
  const float scale = largest > 0.0f ? (size.y - 2.0f) / largest : 0.0f;
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_PlotLines);
  const float step = size.x / static_cast<float>(columns - 1);
  draw.PrimReserve((columns - 1) * 6, columns * 2);
  const auto first = static_cast<ImDrawIdx>(draw._VtxCurrentIdx);
  for (int column = 0; column < columns; ++column) {
    const float x = low.x + step * static_cast<float>(column);
    draw.PrimWriteVtx(ImVec2(x, high.y - heights[column] * scale), white, colour);
    draw.PrimWriteVtx(ImVec2(x, high.y), white, colour);
  }
  for (int column = 0; column + 1 < columns; ++column) {
    const auto top = static_cast<ImDrawIdx>(first + column * 2);
    const ImDrawIdx corners[] = {top,
                                 static_cast<ImDrawIdx>(top + 1),
                                 static_cast<ImDrawIdx>(top + 2),
                                 static_cast<ImDrawIdx>(top + 1),
                                 static_cast<ImDrawIdx>(top + 3),
                                 static_cast<ImDrawIdx>(top + 2)};
    for (const ImDrawIdx corner : corners) draw.PrimWriteIdx(corner);
  }
  draw.AddText(ImVec2(low.x + 4.0f, low.y + 2.0f), ImGui::GetColorU32(ImGuiCol_Text), caption);
  if (ImGui::IsItemHovered()) {
    const int column = std::clamp(
        static_cast<int>((ImGui::GetIO().MousePos.x - low.x) / step + 0.5f), 0, columns - 1);
    ImGui::SetTooltip("%.3f ms (the longer of 2 frames), %d frames ago", heights[column],
                      (columns - 1 - column) * framesPerColumn);
  }
  ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
  ImGui::TextUnformatted(label);
}

void drawPlot() {
  const char* unit = labState.gpuMeasured ? "GPU" : "CPU";
  for (int half = 0; half < labHalfCount; ++half) {
    const float* times = panel.frameMs[half];
    const float last = times[(panel.nextFrame + plottedFrames - 1) % plottedFrames];
    // Until a lab setting is changed the window draws the plain program's pass, which the
    // lab does not time: a row of zeros would read as a pass that costs nothing.
    char caption[48];
    if (labState.shown) {
      std::snprintf(caption, sizeof caption, "%s %.3f ms", unit, last);
    } else {
      std::snprintf(caption, sizeof caption, "plain pass, not timed");
    }
    framePlot(half == labHalfA ? "Half A" : "Half B", times, caption);
  }
}

void drawDriver() {
  ImGui::TextWrapped("%s", panel.driverName);
  ImGui::TextWrapped("%s", panel.driverVersion);
  ImGui::Text("Max samples %d, max texture %d", panel.maxSamples, panel.maxTextureSize);
}

// Where the figures would go in the typed folder, and what stands in the way; asked
// before a measurement starts, so a bad folder is told at once, not a minute later.
std::string measurementFile(const char* folder) {
  return (std::filesystem::path(folder) / measurementFileName).string();
}

std::string folderProblem(const char* folder) {
  const std::string problem = outputPathProblem(measurementFile(folder));
  return problem.empty() ? modeImagesFolderProblem(folder) : problem;
}

void say(std::string message) {
  Measurement& run = panel.measurement;
  run.message = std::move(message);
  std::cout << "Lab: " << run.message << std::endl;
}

void startMeasurement() {
  Measurement& run = panel.measurement;
  if (run.folder[0] != '\0') {
    const std::string problem = folderProblem(run.folder);
    if (!problem.empty()) {
      say(problem);
      return;
    }
  }
  // The images are kept for the files: they are what the figures come from.
  startModeMeasurement(measuredPasses, {}, true);
  run.running = true;
  run.done = false;
  run.message.clear();
  run.startedMs = glutGet(GLUT_ELAPSED_TIME);
}

void finishMeasurement() {
  Measurement& run = panel.measurement;
  run.running = false;
  run.done = true;
  const std::size_t rows = modeMeasurementReport().modes.size();
  run.order.resize(rows);
  for (std::size_t row = 0; row < rows; ++row) run.order[row] = static_cast<int>(row);
}

// The figures as JSON and the images behind them, each file whole or not at all.
void writeMeasurement() {
  Measurement& run = panel.measurement;
  if (run.folder[0] == '\0') {
    run.message = "Type a folder above to write the figures and their images into.";
    return;
  }
  const std::string file = measurementFile(run.folder);
  const ModeMeasurementReport& report = modeMeasurementReport();
  std::string problem =
      writeJsonFile(file, modeMeasurementJson(report, "msaa-cube " + versionText()));
  std::size_t images = 0;
  if (problem.empty()) problem = writeModeImageFiles(report, run.folder, images);
  if (!problem.empty()) {
    say(problem);
    return;
  }
  say("Written into " + std::string(run.folder) + ": " + measurementFileName + " and " +
      std::to_string(images) + " images; " + modeDifferenceLegend());
}

// A row's value in a column; the mode column sorts by mode, then by sample count.
double sortValue(const ModeFigures& figures, int column) {
  switch (column) {
    case 0:
      return figures.mode * 1000.0 + figures.msaaSamples;
    case 1:
      return figures.samplesPerPixel;
    case 2:
      return figures.cpuMs;
    case 3:
      return figures.gpuMs;
    case 4:
      return figures.pattern.partialRms;
    default:
      return figures.sceneRms;
  }
}

void sortRows(ImGuiTableSortSpecs* specs) {
  const std::vector<ModeFigures>& modes = modeMeasurementReport().modes;
  const ImGuiTableColumnSortSpecs& by = specs->Specs[0];
  const bool ascending = by.SortDirection == ImGuiSortDirection_Ascending;
  std::sort(panel.measurement.order.begin(), panel.measurement.order.end(), [&](int a, int b) {
    const double x = sortValue(modes[static_cast<std::size_t>(a)], by.ColumnIndex);
    const double y = sortValue(modes[static_cast<std::size_t>(b)], by.ColumnIndex);
    return ascending ? x < y : y < x;
  });
  specs->SpecsDirty = false;
}

void drawTable() {
  const std::vector<ModeFigures>& modes = modeMeasurementReport().modes;
  constexpr ImGuiTableFlags flags = ImGuiTableFlags_Sortable | ImGuiTableFlags_Borders |
                                    ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
  if (!ImGui::BeginTable("figures", 6, flags)) return;
  const char* const headers[] = {"mode", "spp", "CPU ms", "GPU ms", "edge rms", "scene rms"};
  for (const char* header : headers) ImGui::TableSetupColumn(header);
  ImGui::TableHeadersRow();
  if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs();
      specs != nullptr && specs->SpecsDirty) {
    if (specs->SpecsCount > 0) sortRows(specs);
  }
  for (const int row : panel.measurement.order) {
    const ModeFigures& figures = modes[static_cast<std::size_t>(row)];
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(aaModes[figures.mode].name);
    if (figures.msaaSamples > 0) {
      ImGui::SameLine(0, 0);
      ImGui::Text(" x%d", figures.msaaSamples);
    }
    ImGui::TableNextColumn();
    ImGui::Text("%d", figures.samplesPerPixel);
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", figures.cpuMs);
    ImGui::TableNextColumn();
    if (figures.gpuMs < 0) {
      ImGui::TextUnformatted("-");
    } else {
      ImGui::Text("%.3f", figures.gpuMs);
    }
    ImGui::TableNextColumn();
    ImGui::Text("%.4f", figures.pattern.partialRms);
    ImGui::TableNextColumn();
    ImGui::Text("%.4f", figures.sceneRms);
  }
  ImGui::EndTable();
}

void drawMeasurement() {
  Measurement& run = panel.measurement;
  ImGui::InputTextWithHint("Folder", "DIR for the files", run.folder, sizeof run.folder);
  if (run.running) {
    const int done = modeMeasurementStepsDone();
    const int count = std::max(modeMeasurementStepCount(), 1);
    const float fraction = static_cast<float>(done) / static_cast<float>(count);
    const double elapsed = (glutGet(GLUT_ELAPSED_TIME) - run.startedMs) / 1000.0;
    char overlay[48];
    if (done > 0) {
      std::snprintf(overlay, sizeof overlay, "%d / %d, %.0f s left", done, count,
                    elapsed / done * (count - done));
    } else {
      std::snprintf(overlay, sizeof overlay, "%d / %d", done, count);
    }
    ImGui::ProgressBar(fraction, ImVec2(-1, 0), overlay);
    return;
  }
  if (ImGui::Button("Measure all modes")) startMeasurement();
  if (run.done) {
    ImGui::SameLine();
    if (ImGui::Button("Write files")) {
      const std::string problem = run.folder[0] != '\0' ? folderProblem(run.folder) : "";
      if (problem.empty()) {
        writeMeasurement();
      } else {
        say(problem);
      }
    }
  }
  if (!run.message.empty()) ImGui::TextWrapped("%s", run.message.c_str());
  if (run.done) drawTable();
}

void buildPanel() {
  // At the top right, under the frame rate and half B's lines (five lines of the
  // overlay's text from the top), so that they stay readable.
  const float top = static_cast<float>(5 * glyphCellHeight + 8);
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(appState.windowWidth) - 368, top),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_FirstUseEver);
  ImGui::Begin("Lab (F1)");
  ImGui::PushItemWidth(160);
  // The measurement sets the sample count and the draw mode itself while it runs.
  const bool measuring = panel.measurement.running;
  if (measuring) ImGui::BeginDisabled();
  drawSettings();
  if (measuring) ImGui::EndDisabled();
  if (ImGui::CollapsingHeader("Frame times", ImGuiTreeNodeFlags_DefaultOpen)) drawPlot();
  if (ImGui::CollapsingHeader("Driver")) drawDriver();
  if (ImGui::CollapsingHeader("Measurement", ImGuiTreeNodeFlags_DefaultOpen)) drawMeasurement();
  ImGui::PopItemWidth();
  ImGui::End();
}

void renderOffscreen(const ModelTurn& turn) {
  Measurement& run = panel.measurement;
  // A step a frame, so that the panel shows its progress while it runs.
  if (run.running && stepModeMeasurement()) {
    finishMeasurement();
    std::cout << "Lab: measured " << modeMeasurementReport().modes.size() << " modes" << std::endl;
    writeMeasurement();
  }
  renderLabOffscreen(turn);
}

void drawOverlays() {
  drawLabOverlays();
  recordFrameTimes();
  if (panel.shown) drawPanel();
}

}  // namespace

bool createPanel(bool shown) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // No imgui.ini, no imgui_log.txt: the panel starts the same way every time.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // Plain lines for the plots: a software driver spends less on their triangles.
  ImGui::GetStyle().AntiAliasedLines = false;
  if (!ImGui_ImplGLUT_Init() || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui::DestroyContext();
    return false;
  }
  ImGui_ImplGLUT_ReshapeFunc(appState.windowWidth, appState.windowHeight);
  glutKeyboardFunc(onPanelKey);
  glutKeyboardUpFunc(onKeyUp);
  glutSpecialFunc(onSpecialKey);
  glutSpecialUpFunc(onSpecialKeyUp);
  glutMouseFunc(onMouseButtonPanel);
  glutMotionFunc(onMouseDragPanel);
  glutPassiveMotionFunc(ImGui_ImplGLUT_MotionFunc);
  glutReshapeFunc(onReshapePanel);
  panel.sampleCountCount = labSampleCounts(panel.sampleCounts, labSampleCountCapacity);
  copyGlString(panel.driverName, sizeof panel.driverName, GL_RENDERER);
  copyGlString(panel.driverVersion, sizeof panel.driverVersion, GL_VERSION);
  glGetIntegerv(GL_MAX_SAMPLES, &panel.maxSamples);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &panel.maxTextureSize);
  panel.made = true;
  panel.shown = shown;
  return true;
}

const FrameRenderer panelRenderer = {drawModelWithShaders, drawLabCube, drawOverlays,
                                     renderOffscreen};

bool panelShown() { return panel.shown; }

void togglePanel() {
  panel.shown = !panel.shown;
  std::cout << "Lab: panel " << (panel.shown ? "shown" : "hidden") << std::endl;
}

void drawPanel() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGLUT_NewFrame();
  buildPanel();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  releaseKeys();
}

void releasePanel() {
  if (!panel.made) return;
  if (panel.measurement.running) abandonModeMeasurement();
  // Also after the window was closed and its context with it: the backend's GL calls are
  // then no-ops, and its own memory is freed all the same.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGLUT_Shutdown();
  ImGui::DestroyContext();
  panel.made = false;
}
