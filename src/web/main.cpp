// msaa-cube in the browser: the shader renderer on a WebGL 2 canvas. The start-up
// report goes to standard output, which the page shows in its report box; the MSAA
// state, the pass time, the frame rate and the draw mode go to the page's own text.
// The canvas takes the width the page gives it; its drawing buffer follows, one pixel
// per device pixel. Where the program cannot start, the text over the canvas says why
// and the buttons stay disabled. The off-screen pass runs through the anti-aliasing lab,
// as on the desktop's core renderer, its mode lines per half as the page's own text.
// The page's "Measure all modes" runs the modes' measurement one step an animation frame,
// in place of the frame, and hands its JSON and its images to the page. When the browser
// takes the WebGL context away, the frames stop and the page says so; when it gives it
// back, every GL object is made again and the frames go on with the same modes. The lab's
// sample count and fxaa's and taa's parameters have no key: the page's samples select and
// its "Mode parameters" set them, live.
//
//   space       msaa <-> off for mode A (also the page's MSAA button)
//   d, D        filled -> wireframe -> points (also the page's draw-mode button)
//   m, M / n, N the next mode A / B (also the page's two selects)
//   c, C        the compare view on / off (also its check box)
//   z, Z        the loupe on / off (also its check box)
//   l, L        linear light / gamma (also its check box)
//   s, S        the lab's next subject (also the page's subject select)
//   arrow keys  move the loupe's region
//   p, P        the model's turn paused / resumed (also the page's Pause check box)
//   .           the turn one frame on while paused (also the page's Step button)
//   left drag   turn the cube
//   right drag  move the camera nearer or farther
#include <GL/gl.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "frame/app_state.h"
#include "frame/controls.h"
#include "frame/draw_modes.h"
#include "frame/frame.h"
#include "frame/overlay_text.h"
#include "frame/render_targets.h"
#include "frame/turn_clock.h"
#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/fxaa.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "lab/lab_lines.h"
#include "lab/lab_samples.h"
#include "lab/lab_subjects.h"
#include "lab/mode_images.h"
#include "lab/mode_measurement.h"
#include "lab/temporal_aa.h"
#include "output/json_file.h"
#include "output/png_file.h"
#include "shader/shader_renderer.h"

extern "C" {
void msaaCubeToggleMsaa();
void msaaCubeCycleDrawMode();
}

namespace {

constexpr const char* canvasSelector = "#canvas";

// The off-screen image, read back on request for the page's tests.
std::uint8_t renderTexturePixels[renderTargetSize * renderTargetSize * 4];

// Into the page's element of that id (web/page.js).
EM_JS(void, showText, (const char* id, const char* text),
      { Module.msaaCubeShowText(UTF8ToString(id), UTF8ToString(text)); });

// The page's side of starting and of failing to (web/page.js).
EM_JS(void, pageStarted, (), { Module.msaaCubeStarted(); });
EM_JS(void, pageFailed, (const char* message), { Module.msaaCubeFailed(UTF8ToString(message)); });

// The measurement's JSON, for the page's table and download (web/page.js), and how to read
// its difference maps.
EM_JS(void, pageModesMeasured, (const char* json, const char* legend),
      { Module.msaaCubeModesMeasured(UTF8ToString(json), UTF8ToString(legend)); });
// One of its images, a PNG file's bytes, copied out before the next.
EM_JS(void, pageModeImage, (const char* name, const std::uint8_t* bytes, int size),
      { Module.msaaCubeModeImage(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });

// The lab's modes into the page's selects, and its state into the selects and check boxes.
EM_JS(void, addLabMode, (int mode, const char* name, bool available, const char* reason), {
  Module.msaaCubeAddLabMode(mode, UTF8ToString(name), available, UTF8ToString(reason));
});
EM_JS(void, showLabState,
      (int modeA, int modeB, bool compare, bool loupe, int loupeZoom, bool linearLight,
       int subject),
      {
        Module.msaaCubeShowLabState(modeA, modeB, compare, loupe, loupeZoom, linearLight, subject);
      });
// The lab's subjects into the page's subject select.
EM_JS(void, addLabSubject, (int subject, const char* name),
      { Module.msaaCubeAddLabSubject(subject, UTF8ToString(name)); });

// The page's Pause check box and Step button (web/page.js).
EM_JS(void, showTurnPaused, (bool paused), { Module.msaaCubeShowTurnPaused(paused); });

// The lab's sample counts into the page's samples select, and the count asked and granted.
EM_JS(void, addLabSampleCount, (int count), { Module.msaaCubeAddLabSampleCount(count); });
EM_JS(void, showLabSamples, (int asked, int granted, bool complete),
      { Module.msaaCubeShowLabSamples(asked, granted, complete); });

// The modes' parameters into the page's ranges and the values beside them.
EM_JS(void, showModeParameters,
      (float leastContrast, float leastRelativeContrast, float loneBlend, int phases, float blend),
      {
        Module.msaaCubeShowModeParameters(leastContrast, leastRelativeContrast, loneBlend, phases,
                                          blend);
      });

constexpr const char* labModeLineIds[labHalfCount] = {"lab-a-mode", "lab-b-mode"};
constexpr const char* labTimeLineIds[labHalfCount] = {"lab-a-time", "lab-b-time"};

// The page shows the lab from the start: the line says what it draws.
void showMsaaState() {
  InfoOverlayText text;
  formatLabInfoLines(text);
  showText("msaa-state", text.msaa);
}

void showDrawMode() { showText("draw-mode", drawModes[appState.drawMode].name); }

// What the lab's controls show, after any change of its state.
void showLab() {
  const LabState& lab = labState;
  char line[64];
  for (int half = 0; half < labHalfCount; ++half) {
    formatLabModeLine(line, sizeof line, half, shownMsaaSamples(appState));
    showText(labModeLineIds[half], line);
  }
  showLabState(lab.mode[labHalfA], lab.mode[labHalfB], lab.compare, lab.loupe, lab.loupeZoom,
               labLinearLightOn(), lab.subject);
  showTurnPaused(appState.turnPaused);
  showLabSamples(appState.msaaSamples, appState.msaaGrantedSamples, appState.msaaAvailable);
  showMsaaState();
}

void showParameters() {
  const FxaaParameters& fxaa = fxaaParameters();
  const TemporalParameters& temporal = temporalParameters();
  showModeParameters(fxaa.leastContrast, fxaa.leastRelativeContrast, fxaa.loneBlend,
                     temporal.phases, temporal.blend);
}

const char* glString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "(none)";
}

// The framebuffer functions WebGL 2 has: all of the desktop's but the 1-D and 3-D
// texture attachments, which ES lacks and this program never calls.
bool inWebGl2(const char* name) {
  return std::strcmp(name, "glFramebufferTexture1D") != 0 &&
         std::strcmp(name, "glFramebufferTexture3D") != 0;
}

// The texts over the scene are the page's own text over the canvas: the frame rate and the
// pass time, refreshed once a second.
void showOverlaysOnPage() {
  const AppState& state = appState;
  if (!countFrameForRate()) return;
  InfoOverlayText text;
  formatLabInfoLines(text);
  showText("frame-rate", state.fpsText);
  showText("pass-time", text.renderTime);
  char line[64];
  for (int half = 0; half < labHalfCount; ++half) {
    formatLabTimeLine(line, sizeof line, half);
    showText(labTimeLineIds[half], line);
  }
}

// The lab's divider and loupe in GL, its texts on the page.
void drawOverlaysOnPage() {
  drawLabInsets();
  showOverlaysOnPage();
}

constexpr FrameRenderer pageRenderer = {drawModelWithShaders, drawLabCube, drawOverlaysOnPage,
                                        renderLabOffscreen};

// Whether the context offers GPU timer queries, and the names of the renderer behind
// WebGL's masked ones; set by createContext.
bool timerQueryExtension = false;
bool unmaskedNames = false;
// OES_sample_variables: gl_SampleID, and with it the shading of every sample.
bool sampleVariablesExtension = false;
// WEBGL_debug_renderer_info's names for glGetString.
constexpr GLenum unmaskedVendor = 0x9245;
constexpr GLenum unmaskedRenderer = 0x9246;

// Timed passes a mode, all in the mode's one step: few, so that a step on a software GPU
// keeps the page answering.
constexpr int measuredPassesPerMode = 10;

// While the modes are measured, the program's keys do nothing: a draw mode or a lab mode
// changed halfway would change what the later steps measure.
bool measuringModes = false;
// The last measurement's JSON, kept until the next.
std::string modesJson;

// One step of the measurement, which draws into the render texture itself: the frame's own
// passes wait until it is done, and the canvas keeps its last picture meanwhile.
void stepModes() {
  const bool done = stepModeMeasurement();
  char line[64];
  std::snprintf(line, sizeof line, "Measuring: step %d of %d", modeMeasurementStepsDone(),
                modeMeasurementStepCount());
  showText("modes-status", line);
  if (!done) return;
  measuringModes = false;
  const ModeMeasurementReport& report = modeMeasurementReport();
  // The images the figures come from, as the benchmark's --dump writes them, for the page
  // to offer as one download beside the JSON.
  for (const ModeImage& image : modeImages(report)) {
    const std::vector<std::uint8_t> png =
        encodePng(image.width, image.height, image.channels, image.pixels.data());
    pageModeImage(image.name.c_str(), png.data(), static_cast<int>(png.size()));
  }
  nlohmann::ordered_json json = modeMeasurementJson(report, "msaa-cube page " MSAA_CUBE_VERSION);
  // A reader compares browsers by the renderer behind WebGL, as the page's probe does.
  if (unmaskedNames) {
    json["GL_VENDOR"] = glString(unmaskedVendor);
    json["GL_RENDERER"] = glString(unmaskedRenderer);
  }
  modesJson = jsonText(json);
  pageModesMeasured(modesJson.c_str(), modeDifferenceLegend().c_str());
}

// Set while the browser holds the context lost; the frame loop ends at its next frame and
// starts again once the context is back.
bool contextLost = false;
bool frameLoopRunning = false;

EM_BOOL onAnimationFrame(double /*time*/, void* /*userData*/) {
  if (contextLost) {
    frameLoopRunning = false;
    return EM_FALSE;
  }
  if (measuringModes) {
    stepModes();
  } else {
    drawFrame(pageRenderer);
  }
  return EM_TRUE;
}

bool isKey(const EmscriptenKeyboardEvent* event, const char* key) {
  return std::strcmp(event->key, key) == 0;
}

// The key of `lower` in either case (space has one).
bool isLetter(const EmscriptenKeyboardEvent* event, char lower) {
  const char key[] = {lower, '\0'};
  const char upper[] = {static_cast<char>(std::toupper(lower)), '\0'};
  return isKey(event, key) || isKey(event, upper);
}

// Mode A decides the MSAA line too.
void nextModeA() {
  nextLabMode(labHalfA);
  showMsaaState();
}

void nextModeB() { nextLabMode(labHalfB); }

// The program's toggles: what each key does on a press of its own.
struct Toggle {
  char key;
  void (*press)();
};
constexpr Toggle toggles[] = {
    {' ', msaaCubeToggleMsaa}, {'d', msaaCubeCycleDrawMode}, {'m', nextModeA},
    {'n', nextModeB},          {'c', toggleLabCompare},      {'z', toggleLabLoupe},
    {'p', toggleLabTurnPause}, {'.', stepLabTurn},        {'l', toggleLabLinearLight},
    {'s', nextLabSubject},
};

// The event's toggle, or null for a key of no meaning here.
const Toggle* findToggle(const EmscriptenKeyboardEvent* event) {
  for (const Toggle& toggle : toggles) {
    if (isLetter(event, toggle.key)) return &toggle;
  }
  return nullptr;
}

// What a key does on a press of its own, or nothing: false for a key of no meaning here.
bool pressKey(const EmscriptenKeyboardEvent* event) {
  const Toggle* toggle = findToggle(event);
  if (toggle == nullptr) return false;
  toggle->press();
  showLab();
  return true;
}

// The loupe's region follows the arrows, held down too.
bool moveLoupe(const EmscriptenKeyboardEvent* event) {
  const struct {
    const char* key;
    int dx;
    int dy;
  } arrows[] = {{"ArrowLeft", -loupeStep, 0},
                {"ArrowRight", loupeStep, 0},
                {"ArrowUp", 0, loupeStep},
                {"ArrowDown", 0, -loupeStep}};
  for (const auto& arrow : arrows) {
    if (!isKey(event, arrow.key)) continue;
    moveLabLoupe(arrow.dx, arrow.dy);
    return true;
  }
  return false;
}

// The keys anywhere on the page but in the selects, which keep their arrows (web/page.js).
// The default action is cancelled: space would scroll the page, or press a focused button
// or check box and toggle twice.
EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* /*userData*/) {
  if (event->ctrlKey || event->altKey || event->metaKey || measuringModes) return EM_FALSE;
  if (moveLoupe(event)) return EM_TRUE;
  if (event->repeat) {
    // A held key of the program's toggles once.
    return findToggle(event) != nullptr;
  }
  return pressKey(event);
}

PointerButton pointerButton(unsigned short button) {
  // DOM buttons: 0 main (left), 2 secondary (right).
  return button == 0   ? PointerButton::left
         : button == 2 ? PointerButton::right
                       : PointerButton::other;
}

// Positions are the page's client coordinates: only their differences turn or move
// anything, and moves and releases are watched on the whole document.
EM_BOOL onMouseEvent(int eventType, const EmscriptenMouseEvent* event, void* /*userData*/) {
  const int x = static_cast<int>(event->clientX);
  const int y = static_cast<int>(event->clientY);
  switch (eventType) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      pressPointer(pointerButton(event->button), true, x, y);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      pressPointer(pointerButton(event->button), false, x, y);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (appState.mouseLeftDown || appState.mouseRightDown) dragPointer(x, y);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

// The drawing buffer at the canvas's size on screen in device pixels; the page's style
// keeps that size 4:3, so the picture keeps its aspect at any width.
void fitCanvasToLayout() {
  double cssWidth = 0;
  double cssHeight = 0;
  if (emscripten_get_element_css_size(canvasSelector, &cssWidth, &cssHeight) !=
      EMSCRIPTEN_RESULT_SUCCESS)
    return;
  const double pixelRatio = emscripten_get_device_pixel_ratio();
  const auto width = static_cast<std::int32_t>(std::lround(cssWidth * pixelRatio));
  const auto height = static_cast<std::int32_t>(std::lround(cssHeight * pixelRatio));
  if (width <= 0 || height <= 0) return;
  if (width == appState.windowWidth && height == appState.windowHeight) return;
  appState.windowWidth = width;
  appState.windowHeight = height;
  emscripten_set_canvas_element_size(canvasSelector, width, height);
}

// A restored context has none of the extensions enabled before: asked for again then too.
void enableExtensions(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
  timerQueryExtension =
      emscripten_webgl_enable_extension(context, "EXT_disjoint_timer_query_webgl2") == EM_TRUE;
  unmaskedNames =
      emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info") == EM_TRUE;
  sampleVariablesExtension =
      emscripten_webgl_enable_extension(context, "OES_sample_variables") == EM_TRUE;
}

bool createContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The canvas is the window: opaque, with depth and stencil, and not multisampled
  // itself; only the off-screen image is.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(canvasSelector, &attributes);
  if (context <= 0) {
    std::cout << "[ERROR] This browser gives no WebGL 2 context." << std::endl;
    return false;
  }
  emscripten_webgl_make_context_current(context);
  enableExtensions(context);
  return true;
}

// Reports what WebGL 2 gives and builds the renderer; false, with the reason in the
// report, where it cannot.
bool startRenderer() {
  std::cout << "GL_VERSION: " << glString(GL_VERSION) << std::endl;
  std::cout << "GL_RENDERER: " << glString(GL_RENDERER) << std::endl;
  std::cout << "GL_SHADING_LANGUAGE_VERSION: " << glString(GL_SHADING_LANGUAGE_VERSION)
            << std::endl;
  if (!loadShaderEntryPoints()) {
    std::cout << "[ERROR] WebGL 2 lacks a function the shader renderer needs." << std::endl;
    return false;
  }
  appState.fboSupported = loadEntryPoints(extensionEntryPoints, framebufferEntryPointTable,
                                          platform::lookUpProcAddress, inWebGl2);
  if (!appState.fboSupported) {
    // The shader renderer draws nothing without its render targets.
    std::cout << "[ERROR] This WebGL 2 lacks framebuffer objects." << std::endl;
    return false;
  }
  std::cout << "Video card supports framebuffer objects (core in WebGL 2)." << std::endl;
  if (!createShaderRenderer(ShaderDialect::es3, appState)) return false;
  createLab(webGl2AaDriver(timerQueryExtension, sampleVariablesExtension));
  // The page's selects are the lab's: it is shown from the start, and its modes are made
  // before the first frame is drawn.
  labState.shown = true;
  for (int mode = 0; mode < aaModeCount; ++mode) {
    addLabMode(mode, aaModes[mode].name, labState.available[mode],
               labState.unavailableReason[mode]);
  }
  for (int subject = 0; subject < labSubjectCount; ++subject) {
    addLabSubject(subject, labSubjects[subject].name);
  }
  int counts[labSampleCountCapacity];
  const int countCount = labSampleCounts(counts, labSampleCountCapacity);
  for (int i = 0; i < countCount; ++i) addLabSampleCount(counts[i]);
  return true;
}

void startFrameLoop() {
  if (frameLoopRunning) return;
  frameLoopRunning = true;
  emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

// The page's side of losing the context and of having it back (web/page.js).
EM_JS(void, pageContextLost, (bool measurementStopped),
      { Module.msaaCubeContextLost(measurementStopped); });
EM_JS(void, pageContextRestored, (), { Module.msaaCubeContextRestored(); });

// The context's objects are gone with it: their names are given up now, while deleting
// does nothing, so that none is deleted in the restored context, which never made them.
// The default is prevented, or the browser would never restore the context.
EM_BOOL onContextLost(int /*eventType*/, const void* /*reserved*/, void* /*userData*/) {
  contextLost = true;
  const bool measurementStopped = measuringModes;
  if (measuringModes) {
    abandonModeMeasurement();
    measuringModes = false;
  }
  releaseLab();
  releaseShaderRenderer();
  releaseRenderTargets(appState);
  pageContextLost(measurementStopped);
  return EM_TRUE;
}

// Everything made again as at the start, and the lab's modes as they were (building the lab
// sets mode A from the MSAA state); the compare view, the loupe and the draw mode are
// state of their own and stay.
EM_BOOL onContextRestored(int /*eventType*/, const void* /*reserved*/, void* /*userData*/) {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  enableExtensions(context);
  std::cout << "WebGL context restored: the renderer is built again." << std::endl;
  if (!createShaderRenderer(ShaderDialect::es3, appState)) {
    pageFailed("This WebGL 2 lacks what the renderer needs");
    return EM_TRUE;
  }
  const int modeA = labState.mode[labHalfA];
  const int modeB = labState.mode[labHalfB];
  createLab(webGl2AaDriver(timerQueryExtension, sampleVariablesExtension));
  if (labState.available[modeA]) setLabMode(labHalfA, modeA);
  if (labState.available[modeB]) setLabMode(labHalfB, modeB);
  contextLost = false;
  showMsaaState();
  showLab();
  pageContextRestored();
  startFrameLoop();
  return EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void msaaCubeToggleMsaa() {
  toggleLabMsaa();
  showMsaaState();
  showLab();
}

// The page's selects and check boxes.
EMSCRIPTEN_KEEPALIVE void msaaCubeChooseLabMode(int half, int mode) {
  if (half != labHalfA && half != labHalfB) return;
  chooseLabMode(half, mode);
  showMsaaState();
  showLab();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabSubject(int subject) {
  setLabSubject(subject);
  showLab();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabCompare(bool on) {
  if (labState.compare != on) toggleLabCompare();
  showLab();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabLoupe(bool on) {
  if (labState.loupe != on) toggleLabLoupe();
  showLab();
}

// The loupe's zoom select: 2, 4, 8 or 16, the region about the same centre.
EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabLoupeZoom(int zoom) {
  setLabLoupeZoom(zoom);
  showLab();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabLinearLight(bool on) {
  if (labLinearLightOn() != on) toggleLabLinearLight();
  showLab();
}

// The page's Pause check box and Step button.
EMSCRIPTEN_KEEPALIVE void msaaCubeSetTurnPaused(bool paused) {
  if (appState.turnPaused != paused) toggleLabTurnPause();
  showLab();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeStepTurn() {
  stepLabTurn();
  showLab();
}

// The page's samples select: the lab's multisample targets given storage for that many
// samples at once, and the count granted shown beside it.
EMSCRIPTEN_KEEPALIVE void msaaCubeSetLabSampleCount(int samples) {
  if (measuringModes || contextLost) return;
  setLabSampleCount(samples);
  showLab();
}

// The page's "Mode parameters": each held to its range by the mode's setter, and shown back
// as held. Not while the modes are measured, which measure the parameters as they were.
EMSCRIPTEN_KEEPALIVE void msaaCubeSetFxaaThresholds(float leastContrast,
                                                    float leastRelativeContrast) {
  if (!measuringModes) setFxaaThresholds(leastContrast, leastRelativeContrast);
  showParameters();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetFxaaLoneBlend(float share) {
  if (!measuringModes) setFxaaLoneBlend(share);
  showParameters();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetTemporalPhases(int phases) {
  if (!measuringModes) setTemporalPhases(phases);
  showParameters();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeSetTemporalBlend(float share) {
  if (!measuringModes) setTemporalBlend(share);
  showParameters();
}

EMSCRIPTEN_KEEPALIVE void msaaCubeCycleDrawMode() {
  cycleDrawMode();
  showDrawMode();
}

// The page's "Measure all modes": from the next animation frame on, one step a frame.
EMSCRIPTEN_KEEPALIVE void msaaCubeMeasureModes() {
  if (measuringModes || contextLost) return;
  startModeMeasurement(measuredPassesPerMode, {}, true);
  measuringModes = true;
}

// Called by the page whenever the canvas's size on screen changes.
EMSCRIPTEN_KEEPALIVE void msaaCubeFitCanvas() { fitCanvasToLayout(); }

// The last off-screen image of half A, as stored in the lab's colour space, RGBA rows
// bottom first, renderTargetSize square.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* msaaCubeReadRenderTexture() {
  readLabImage(renderTexturePixels);
  return renderTexturePixels;
}

}  // extern "C"

int main() {
  resetAppState();
  if (!createContext()) {
    pageFailed("WebGL 2 is not available");
    return 1;
  }
  if (!startRenderer()) {
    pageFailed("This WebGL 2 lacks what the renderer needs");
    return 1;
  }
  fitCanvasToLayout();

  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKeyDown);
  emscripten_set_mousedown_callback(canvasSelector, nullptr, EM_TRUE, onMouseEvent);
  // Drags go on outside the canvas, as a desktop window keeps the pointer while a
  // button is held.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouseEvent);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                    onMouseEvent);
  emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_TRUE,
                                               onContextRestored);

  showMsaaState();
  showDrawMode();
  showLab();
  showParameters();
  showText("key-hint", keyHint);
  pageStarted();
  appState.animationStopwatch.start();
  startFrameLoop();
  return 0;
}
