// The lab's halves, its window parts and its start-up.
#include "lab/lab.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/lab_controls.h"
#include "lab/lab_lines.h"
#include "lab/lab_entry_points.h"
#include "lab/lab_subjects.h"
#include "lab/edge_pattern_drawing.h"
#include "lab/pass_timer.h"
#include "shader/glyph_atlas.h"
#include "shader/screen_pass.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

namespace {

// Every texel of the region as a zoom x zoom square of the inset, by texelFetch: the
// nearest neighbour whatever the texture's filters.
// An sRGB source (linear light) is read decoded and encoded again for the window, which
// does not encode: the inset shows the stored texels either way.
const char* const loupeFragmentShaderBody = SRGB_TRANSFER_GLSL R"glsl(
uniform sampler2D source;
uniform vec2 regionOrigin;
uniform vec2 insetOrigin;
uniform float zoom;
uniform bool linearLight;
out vec4 fragmentColour;
void main() {
  ivec2 offset = ivec2((gl_FragCoord.xy - insetOrigin) / zoom);
  vec4 texel = texelFetch(source, ivec2(regionOrigin) + offset, 0);
  fragmentColour = linearLight ? vec4(srgbEncoded(texel.rgb), texel.a) : texel;
}
)glsl";

constexpr int loupeMargin = 8;
constexpr int loupeBottom = 24;  // above the key hint
// Black, white, black: the frame shows on the cube's white faces and on the black around.
constexpr int loupeBorder = 4;
constexpr int dividerWidth = 2;
constexpr float white[] = {1.0f, 1.0f, 1.0f, 1.0f};

struct Loupe {
  GLuint program = 0;
  GLint regionOrigin = -1;
  GLint insetOrigin = -1;
  GLint zoom = -1;
  GLint linearLight = -1;
};

// The multisample framebuffer of linear light: sRGB colour, at the program's count.
struct LinearMultisample {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
};

struct Lab {
  AaDriver driver;
  bool prepared = false;
  AaTarget halfB;  // half B's render texture, its framebuffer and depth
  // Both halves' sRGB render textures, for linear light; the plain program's stay as
  // they are.
  AaTarget linearHalves[labHalfCount];
  LinearMultisample linearMultisample;
  Loupe loupe;
};

Lab lab;

// Half A ends in the render texture of the targets the shader renderer draws with; both
// halves' msaa modes draw through those targets' multisample framebuffer.
AaDestination destination(int half) {
  const RenderTargets& targets = shaderRendererTargets();
  if (labLinearLightOn()) {
    const AaTarget& texture = lab.linearHalves[half];
    return {texture.framebuffer, texture.texture, lab.linearMultisample.framebuffer, true};
  }
  if (half == labHalfA) {
    return {targets.textureFramebuffer, targets.renderTexture, targets.msaaFramebuffer};
  }
  return {lab.halfB.framebuffer, lab.halfB.texture, targets.msaaFramebuffer};
}

void markUnavailable(int mode, const char* reason) {
  labState.available[mode] = false;
  std::snprintf(labState.unavailableReason[mode], sizeof labState.unavailableReason[mode], "%s",
                reason);
}

void markLinearLightUnavailable(const char* reason) {
  LabState& state = labState;
  if (!state.linearLightAvailable) return;
  state.linearLightAvailable = false;
  state.linearLight = false;
  std::snprintf(state.linearLightUnavailableReason, sizeof state.linearLightUnavailableReason,
                "%s", reason);
  std::cout << "Lab: linear light unavailable: " << reason << std::endl;
}

// The sRGB multisample framebuffer at the count the program asks for; false where the
// driver refuses it or grants another count than the program's.
bool makeLinearMultisample() {
  const AppState& state = appState;
  LinearMultisample& target = lab.linearMultisample;
  const RenderTargetFormats formats = renderTargetFormats(lab.driver.dialect);
  target.colour = makeRenderbuffer(GL_SRGB8_ALPHA8, state.msaaSamples, renderTargetSize,
                                   renderTargetSize);
  target.depth =
      makeRenderbuffer(formats.depth, state.msaaSamples, renderTargetSize, renderTargetSize);
  target.framebuffer = makeRenderbufferFramebuffer(target.colour, target.depth);
  const bool complete = extensionEntryPoints.glCheckFramebufferStatus(GL_FRAMEBUFFER) ==
                            GL_FRAMEBUFFER_COMPLETE &&
                        renderbufferSamples(target.colour) == state.msaaGrantedSamples;
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

void releaseLinearMultisample() {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  LinearMultisample& target = lab.linearMultisample;
  // Only what was made: the lab may never have been shown.
  if (target.framebuffer != 0) fbo.glDeleteFramebuffers(1, &target.framebuffer);
  if (target.colour != 0) fbo.glDeleteRenderbuffers(1, &target.colour);
  if (target.depth != 0) fbo.glDeleteRenderbuffers(1, &target.depth);
  target = LinearMultisample{};
}

// Linear light's own targets: both halves' sRGB render textures, the sRGB multisample
// framebuffer where msaa is drawn, and every available mode's sRGB targets. Where the
// driver refuses one, linear light is unavailable and the lab stays in gamma.
void prepareLinearLight() {
  if (!labState.linearLightAvailable) return;
  bool made = true;
  for (AaTarget& half : lab.linearHalves) {
    made = made && makeAaTarget(half, lab.driver, renderTargetSize, GL_LINEAR, true, true);
  }
  if (!made) {
    markLinearLightUnavailable("the driver refused an sRGB render texture");
    return;
  }
  if (appState.msaaAvailable && !makeLinearMultisample()) {
    markLinearLightUnavailable("the driver refused an sRGB multisample framebuffer");
    return;
  }
  for (int mode = 0; mode < aaModeCount; ++mode) {
    if (!labState.available[mode]) continue;
    if (!aaModeUnit(mode).prepare(lab.driver, renderTargetSize, true)) {
      markLinearLightUnavailable("the driver refused an sRGB target");
      return;
    }
  }
}

// Where the driver draws lines or points narrower than K pixels of the K x K target, a
// supersampled wireframe or point cloud comes out fainter than off's; say so once.
void sayWhereWeightIsClamped() {
  const PrimitiveSizeLimits& limits = primitiveSizeLimits();
  for (int mode = 0; mode < aaModeCount; ++mode) {
    const auto factor = static_cast<float>(aaModes[mode].supersampleFactor);
    if (!labState.available[mode] || factor == 1.0f) continue;
    if (limits.widestLine >= factor && limits.largestPoint >= factor) continue;
    std::cout << aaModes[mode].name << ": lines of at most " << limits.widestLine
              << " pixels and points of " << limits.largestPoint << " here, not " << factor
              << ": its wireframe or points come out fainter than off's." << std::endl;
  }
}

// Once, the first time the lab is shown: every available mode's targets, half B's render
// texture and the loupe. A mode whose targets the driver refuses becomes unavailable.
void prepareLab() {
  if (lab.prepared) return;
  lab.prepared = true;
  for (int mode = 0; mode < aaModeCount; ++mode) {
    if (!labState.available[mode]) continue;
    if (!aaModeUnit(mode).prepare(lab.driver, renderTargetSize, false)) {
      markUnavailable(mode, "the driver refused its target");
    }
  }
  prepareLinearLight();
  if (!prepareLabSubjects(lab.driver.dialect)) {
    std::cout << "The lab's subjects other than the teapot are drawn incompletely: a part of "
                 "them did not build."
              << std::endl;
  }
  if (!makeAaTarget(lab.halfB, lab.driver, renderTargetSize, GL_LINEAR, true)) {
    std::cout << "The compare view is off: the driver refused half B's target." << std::endl;
    labState.compare = false;
  }
  const ShaderEntryPoints& gl = shaderEntryPoints;
  lab.loupe.program = buildScreenPass(
      lab.driver.dialect, loupeFragmentShaderBody,
      {"loupe's vertex shader", "loupe's fragment shader", "loupe's program"});
  if (lab.loupe.program != 0) {
    lab.loupe.regionOrigin = gl.glGetUniformLocation(lab.loupe.program, "regionOrigin");
    lab.loupe.insetOrigin = gl.glGetUniformLocation(lab.loupe.program, "insetOrigin");
    lab.loupe.zoom = gl.glGetUniformLocation(lab.loupe.program, "zoom");
    lab.loupe.linearLight = gl.glGetUniformLocation(lab.loupe.program, "linearLight");
  }
  for (int half = 0; half < labHalfCount; ++half) {
    if (!labState.available[labState.mode[half]]) setLabMode(half, aaOff);
  }
  sayWhereWeightIsClamped();
}

// In linear light the framebuffers encode what is written into them, the blit resolves
// and the shaders average decoded values, and the model gives them its colour decoded.
void drawPass(int mode, const AaSubject& subject, const AaDestination& target) {
  const AaModeUnit& unit = aaModeUnit(mode);
  // Where the driver always encodes (WebGL 2) there is nothing to switch.
  const bool srgbSwitched = target.linearLight && lab.driver.framebufferSrgb;
  if (srgbSwitched) glEnable(GL_FRAMEBUFFER_SRGB);
  if (target.linearLight) useLinearLight(true);
  unit.draw(subject, target);
  unit.resolve(target);
  finishAaPass(target);
  if (srgbSwitched) glDisable(GL_FRAMEBUFFER_SRGB);
  if (target.linearLight) useLinearLight(false);
}

void renderHalf(int half, const ModelTurn& turn) {
  const bool timed = labState.shown;
  if (timed) beginPassTiming(half);
  drawPass(labState.mode[half], labSubject(labState.subject, turn), destination(half));
  if (timed) endPassTiming(half);
}

Viewport halfViewport(int half) {
  const AppState& state = appState;
  const int left = state.windowWidth / 2;
  if (half == labHalfA) return {0, 0, left, state.windowHeight};
  return {left, 0, state.windowWidth - left, state.windowHeight};
}

Viewport wholeWindow() { return {0, 0, appState.windowWidth, appState.windowHeight}; }

// A rectangle of the window in plain white or black.
void fill(const Viewport& area, float grey) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.x, area.y, area.width, area.height);
  glClearColor(grey, grey, grey, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// The left end of the loupe's inset in a half.
int loupeLeft(const Viewport& view) { return view.x + view.width - loupeInsetSize - loupeMargin; }

// A square ring `inset` pixels in from the frame's outside, filled to the inset's edge.
void fillFrame(int x, int inset, float grey) {
  const int border = loupeBorder - inset;
  fill({x - border, loupeBottom - border, loupeInsetSize + 2 * border,
        loupeInsetSize + 2 * border},
       grey);
}

void drawLoupe(const Viewport& view, GLuint texture) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const int x = loupeLeft(view);
  fillFrame(x, 0, 0);
  fillFrame(x, 1, 1);
  fillFrame(x, 3, 0);
  beginScreenPass(lab.loupe.program, 0, {x, loupeBottom, loupeInsetSize, loupeInsetSize}, texture);
  gl.glUniform2f(lab.loupe.regionOrigin, static_cast<float>(labState.loupeX),
                 static_cast<float>(labState.loupeY));
  gl.glUniform2f(lab.loupe.insetOrigin, static_cast<float>(x), static_cast<float>(loupeBottom));
  gl.glUniform1f(lab.loupe.zoom, static_cast<float>(labState.loupeZoom));
  gl.glUniform1i(lab.loupe.linearLight, labLinearLightOn() ? 1 : 0);
  endScreenPass();
}

// On black, as the cube may lie under them.
void drawLabLine(const char* text, int x, int baseline) {
  const int width = static_cast<int>(std::strlen(text)) * glyphCellWidth;
  fill({x - 1, baseline - glyphCellDescent, width + 2, glyphCellHeight}, 0);
  drawTextWithShaders(text, x, baseline, white);
}

void drawHalfLines(int half, int x) {
  const int top = appState.windowHeight;
  char line[64];
  formatLabModeLine(line, sizeof line, half, shownMsaaSamples(appState));
  drawLabLine(line, x, top - 3 * glyphCellHeight);
  formatLabTimeLine(line, sizeof line, half);
  drawLabLine(line, x, top - 4 * glyphCellHeight);
  drawLabLine(labColourSpaceWords(labLinearLightOn()), x, top - 5 * glyphCellHeight);
}

// Above each inset: "loupe 32 x 32 at (112, 176), x 8".
void drawLoupeLabel(const Viewport& view) {
  char line[64];
  formatLoupeLabel(line, sizeof line);
  drawLabLine(line, loupeLeft(view),
              loupeBottom + loupeInsetSize + loupeBorder + glyphCellDescent + 2);
}

// The least of the texture, renderbuffer and viewport sizes; needs a current context.
GLint largestTargetSize() {
  GLint textureSize = 0;
  GLint renderbufferSize = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({textureSize, renderbufferSize, viewport[0], viewport[1]});
}

}  // namespace

AaDriver desktopAaDriver(const DriverCaps& caps) {
  AaDriver driver;
  glGetIntegerv(GL_MAJOR_VERSION, &driver.majorVersion);
  glGetIntegerv(GL_MINOR_VERSION, &driver.minorVersion);
  driver.sampleShadingExtension = caps.hasExtension("GL_ARB_sample_shading");
  driver.timerQueries = driver.majorVersion * 10 + driver.minorVersion >= 33 ||
                        caps.hasExtension("GL_ARB_timer_query");
  driver.maxTargetSize = largestTargetSize();
  driver.framebufferSrgb =
      driver.majorVersion >= 3 || caps.hasExtension("GL_ARB_framebuffer_sRGB");
  driver.multisampleTextures = driver.majorVersion * 10 + driver.minorVersion >= 32 ||
                               caps.hasExtension("GL_ARB_texture_multisample");
  if (driver.multisampleTextures) {
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &driver.maxColorTextureSamples);
  }
  return driver;
}

AaDriver webGl2AaDriver(bool timerQueryExtension, bool sampleVariablesExtension) {
  AaDriver driver;
  driver.dialect = ShaderDialect::es3;
  driver.webGl = true;
  driver.sampleVariables = sampleVariablesExtension;
  driver.majorVersion = 3;
  driver.timerQueries = timerQueryExtension;
  driver.maxTargetSize = largestTargetSize();
  // ES 3.0 renders, multisamples and filters GL_SRGB8_ALPHA8, and encodes into it always.
  driver.srgbAlwaysEncoded = true;
  return driver;
}

void createLab(const AaDriver& driver) {
  lab.driver = driver;
  LabState& state = labState;
  state.linearLightAvailable = driver.framebufferSrgb || driver.srgbAlwaysEncoded;
  state.linearLightUnavailableReason[0] = '\0';
  if (!state.linearLightAvailable) {
    std::snprintf(state.linearLightUnavailableReason, sizeof state.linearLightUnavailableReason,
                  "%s", "needs GL 3.0 or GL_ARB_framebuffer_sRGB");
    state.linearLight = false;
  }
  loadLabEntryPoints();
  // The pass timer and the measurement read the queries only with their functions loaded.
  lab.driver.timerQueries = driver.timerQueries && labQueriesLoaded();
  lab.driver.multisampleTextures = driver.multisampleTextures && labMultisampleTexturesLoaded();
  usePassTimer(lab.driver.timerQueries);
  for (int mode = 0; mode < aaModeCount; ++mode) {
    char* reason = labState.unavailableReason[mode];
    reason[0] = '\0';
    labState.available[mode] =
        aaModeUnit(mode).available(lab.driver, reason, sizeof labState.unavailableReason[mode]);
  }
  // Half A starts as the plain program would draw: through the multisample framebuffer
  // where start-up made a complete one.
  setLabModeA(appState.msaaEnabled ? aaMsaa : aaOff);
}

void printAaModes(std::ostream& out) {
  const LabState& state = labState;
  out << "Anti-aliasing modes of the off-screen pass:\n";
  for (int mode = 0; mode < aaModeCount; ++mode) {
    char line[192];
    const char* name = aaModes[mode].name;
    if (state.available[mode]) {
      const int samples = aaSamplesPerPixel(mode, shownMsaaSamples(appState));
      std::snprintf(line, sizeof line, "  %-20s available, %d sample%s per pixel: %s", name,
                    samples, samples == 1 ? "" : "s", aaModes[mode].summary);
    } else {
      std::snprintf(line, sizeof line, "  %-20s unavailable: %s", name,
                    state.unavailableReason[mode]);
    }
    out << line << "\n";
  }
  out << std::flush;
}

void renderLabOffscreen(const ModelTurn& turn) {
  if (labState.shown) prepareLab();
  // The measurement deletes the pattern it drew; made again where it is the subject.
  if (labState.subject == subjectPattern) createEdgePattern(lab.driver.dialect);
  renderHalf(labHalfA, turn);
  if (labState.compare) renderHalf(labHalfB, turn);
}

void drawLabCube() {
  const bool linearLight = labLinearLightOn();
  if (!labState.compare && !linearLight) {
    drawCubeWithShaders();
    return;
  }
  if (linearLight) useLinearLight(true);
  clearWindowWithShaders();
  if (labState.compare) {
    drawCubeInViewport(halfViewport(labHalfA), destination(labHalfA).texture);
    drawCubeInViewport(halfViewport(labHalfB), destination(labHalfB).texture);
  } else {
    drawCubeInViewport(wholeWindow(), destination(labHalfA).texture);
  }
  if (linearLight) useLinearLight(false);
  const Viewport window = wholeWindow();
  glViewport(window.x, window.y, window.width, window.height);
}

void drawLabInsets() {
  const LabState& state = labState;
  if (state.compare) {
    fill({appState.windowWidth / 2 - dividerWidth / 2, 0, dividerWidth, appState.windowHeight}, 1);
  }
  if (state.loupe && lab.loupe.program != 0) {
    const int halves = state.compare ? 2 : 1;
    for (int half = 0; half < halves; ++half) {
      const AaDestination image = destination(half);
      drawLoupe(state.compare ? halfViewport(half) : wholeWindow(), image.texture);
    }
    const Viewport window = wholeWindow();
    glViewport(window.x, window.y, window.width, window.height);
  }
}

void drawLabOverlays() {
  const LabState& state = labState;
  drawLabInsets();
  InfoOverlayText text;
  formatLabInfoLines(text);
  drawOverlayLinesWithShaders(text);
  if (!state.shown) return;
  const int halves = state.compare ? 2 : 1;
  beginTextLines();
  for (int half = 0; half < halves; ++half) {
    drawHalfLines(half, half == labHalfA ? 1 : halfViewport(half).x + 4);
    if (state.loupe && lab.loupe.program != 0) {
      drawLoupeLabel(state.compare ? halfViewport(half) : wholeWindow());
    }
  }
  endTextLines();
}

void renderModePass(int mode, const AaSubject& subject, const RenderTargets& targets) {
  prepareLab();
  drawPass(mode, subject,
           {targets.textureFramebuffer, targets.renderTexture, targets.msaaFramebuffer});
}

void renderModePassInto(int mode, const AaSubject& subject, const AaDestination& destination) {
  prepareLab();
  drawPass(mode, subject, destination);
}

void prepareLabTargets() { prepareLab(); }

GLuint renderLabImage(int mode, const AaSubject& subject) {
  prepareLab();
  const AaDestination target = destination(labHalfA);
  drawPass(mode, subject, target);
  return target.texture;
}

GLuint labImageTexture(int half) { return destination(half).texture; }

void readLabImage(std::uint8_t* pixels) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, destination(labHalfA).framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, renderTargetSize, renderTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const AaDriver& labDriver() { return lab.driver; }

LabMultisampleTargets labLinearMultisampleTargets() {
  const LinearMultisample& target = lab.linearMultisample;
  return {target.framebuffer, target.colour, target.depth};
}

void releaseLab() {
  for (int mode = 0; mode < aaModeCount; ++mode) aaModeUnit(mode).release();
  releaseAaTarget(lab.halfB);
  releaseLabSubjects();
  for (AaTarget& half : lab.linearHalves) releaseAaTarget(half);
  releaseLinearMultisample();
  if (lab.loupe.program != 0) shaderEntryPoints.glDeleteProgram(lab.loupe.program);
  lab.loupe = Loupe{};
  releaseScreenTriangle();
  releasePassTimer();
  lab.prepared = false;
}

const FrameRenderer labRenderer = {drawModelWithShaders, drawLabCube, drawLabOverlays,
                                   renderLabOffscreen};
