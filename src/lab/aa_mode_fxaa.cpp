// fxaa: the off image through a post-process edge filter. Where the luma around a pixel
// changes enough to be an edge, the filter finds whether the edge runs across or along the
// rows, which side of the pixel it lies on and how far along it the edge goes either way,
// and reads the image that much closer to the edge (bilinearly): pixels near the end of a
// stair step blend least, those in its middle most. A small extra blend smooths lone pixels.
#include <algorithm>

#include "frame/app_state.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_mode.h"
#include "lab/fxaa.h"
#include "shader/screen_pass.h"
#include "shader/shader_renderer.h"

namespace {

const char* const edgeFilterFragmentShaderBody = SRGB_TRANSFER_GLSL R"glsl(
uniform sampler2D source;
// In linear light the source is sRGB, read decoded: the luma, which the thresholds are
// made for, is taken of the encoded values, and the blend of the reads stays linear.
uniform bool linearLight;
out vec4 fragmentColour;

// Below this contrast, or this share of the brightest neighbour, a pixel is no edge.
uniform float leastContrast;
uniform float leastRelativeContrast;
// How far a lone pixel is blended toward those around it.
uniform float loneBlend;
// How many pixels the search walks along an edge in each direction.
const int searchSteps = 8;

float luma(vec3 colour) { return dot(colour, vec3(0.299, 0.587, 0.114)); }
float lumaOf(vec3 colour) { return luma(linearLight ? srgbEncoded(colour) : colour); }
float lumaAt(vec2 place) { return lumaOf(texture(source, place).rgb); }

void main() {
  vec2 texel = 1.0 / vec2(textureSize(source, 0));
  vec2 place = gl_FragCoord.xy * texel;
  vec4 centre = texture(source, place);
  float lumaC = lumaOf(centre.rgb);
  float lumaN = lumaAt(place + vec2(0.0, texel.y));
  float lumaS = lumaAt(place - vec2(0.0, texel.y));
  float lumaE = lumaAt(place + vec2(texel.x, 0.0));
  float lumaW = lumaAt(place - vec2(texel.x, 0.0));
  float lowest = min(lumaC, min(min(lumaN, lumaS), min(lumaE, lumaW)));
  float highest = max(lumaC, max(max(lumaN, lumaS), max(lumaE, lumaW)));
  float contrast = highest - lowest;
  if (contrast < max(leastContrast, highest * leastRelativeContrast)) {
    fragmentColour = centre;
    return;
  }
  float lumaNE = lumaAt(place + texel);
  float lumaSW = lumaAt(place - texel);
  float lumaNW = lumaAt(place + vec2(-texel.x, texel.y));
  float lumaSE = lumaAt(place + vec2(texel.x, -texel.y));

  // An edge along the rows changes the luma most from row to row.
  float acrossRows = abs(lumaNW + lumaSW - 2.0 * lumaW) + 2.0 * abs(lumaN + lumaS - 2.0 * lumaC) +
                     abs(lumaNE + lumaSE - 2.0 * lumaE);
  float acrossColumns = abs(lumaNW + lumaNE - 2.0 * lumaN) +
                        2.0 * abs(lumaW + lumaE - 2.0 * lumaC) + abs(lumaSW + lumaSE - 2.0 * lumaS);
  bool alongRows = acrossRows >= acrossColumns;

  // The edge lies between this pixel and the neighbour across it that differs most.
  float lumaBelow = alongRows ? lumaS : lumaW;
  float lumaAbove = alongRows ? lumaN : lumaE;
  float stepAcross = alongRows ? texel.y : texel.x;
  float lumaBeyond = lumaAbove;
  if (abs(lumaBelow - lumaC) >= abs(lumaAbove - lumaC)) {
    stepAcross = -stepAcross;
    lumaBeyond = lumaBelow;
  }
  float gradient = 0.25 * max(abs(lumaBelow - lumaC), abs(lumaAbove - lumaC));
  float edgeLuma = 0.5 * (lumaBeyond + lumaC);

  // Walk along the edge, half a pixel across, until the luma there leaves the edge's.
  vec2 onEdge = place + (alongRows ? vec2(0.0, 0.5 * stepAcross) : vec2(0.5 * stepAcross, 0.0));
  vec2 along = alongRows ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
  vec2 backward = onEdge - along;
  vec2 forward = onEdge + along;
  float endBackward = lumaAt(backward) - edgeLuma;
  float endForward = lumaAt(forward) - edgeLuma;
  bool backwardDone = abs(endBackward) >= gradient;
  bool forwardDone = abs(endForward) >= gradient;
  for (int i = 1; i < searchSteps && !(backwardDone && forwardDone); ++i) {
    if (!backwardDone) {
      backward -= along;
      endBackward = lumaAt(backward) - edgeLuma;
      backwardDone = abs(endBackward) >= gradient;
    }
    if (!forwardDone) {
      forward += along;
      endForward = lumaAt(forward) - edgeLuma;
      forwardDone = abs(endForward) >= gradient;
    }
  }
  float toBackward = alongRows ? place.x - backward.x : place.y - backward.y;
  float toForward = alongRows ? forward.x - place.x : forward.y - place.y;
  bool backwardNearer = toBackward < toForward;
  float nearest = min(toBackward, toForward);
  // Only the end where the edge turns away from this pixel's side makes it blend.
  bool turnsAway = ((backwardNearer ? endBackward : endForward) < 0.0) != (lumaC < edgeLuma);
  float edgeBlend = turnsAway ? 0.5 - nearest / (toBackward + toForward) : 0.0;

  // Lone pixels, brighter or darker than all around them, get a blend of their own.
  float around = (2.0 * (lumaN + lumaS + lumaE + lumaW) + lumaNE + lumaNW + lumaSE + lumaSW) / 12.0;
  float lone = clamp(abs(around - lumaC) / contrast, 0.0, 1.0);
  lone = (3.0 - 2.0 * lone) * lone * lone;
  float blend = max(edgeBlend, loneBlend * lone * lone);

  fragmentColour = texture(source, place + (alongRows ? vec2(0.0, blend * stepAcross)
                                                      : vec2(blend * stepAcross, 0.0)));
}
)glsl";

// Zero means not built: prepare and release both test it. The one program serves gamma and linear
// light, told apart by a uniform.
GLuint edgeFilter = 0;
// GL ignores a glUniform call to location -1, so a uniform the linker dropped does no harm.
GLint linearLightUniform = -1;
GLint leastContrastUniform = -1;
GLint leastRelativeContrastUniform = -1;
GLint loneBlendUniform = -1;
// Kept apart from the GL objects, so the settings outlive a release and a later prepare.
FxaaParameters parameters;
// Indexed by the linearLight flag, false giving 0 and true 1. prepare makes just the entry it is
// asked for.
AaTarget offImages[2];  // gamma's and linear light's

bool available(const AaDriver& /*driver*/, char* /*reason*/, std::size_t /*size*/) { return true; }

// Can be called again for the other colour space: the program is kept and only the target call is
// repeated. The target needs linear filtering because a shift of 0.375 texel must mix 62.5% of the
// pixel with 37.5% of its neighbour; nearest filtering would return the pixel unchanged.
bool prepare(const AaDriver& driver, GLsizei size, bool linearLight) {
  if (edgeFilter == 0) {
    edgeFilter = buildScreenPass(
        driver.dialect, edgeFilterFragmentShaderBody,
        {"edge filter's vertex shader", "edge filter's fragment shader", "edge filter's program"});
    // The handle is still 0 here, so the next prepare tries the build again.
    if (edgeFilter == 0) return false;
    const ShaderEntryPoints& gl = shaderEntryPoints;
    // Locations belong to this linked program, so they are looked up anew after each build.
    linearLightUniform = gl.glGetUniformLocation(edgeFilter, "linearLight");
    leastContrastUniform = gl.glGetUniformLocation(edgeFilter, "leastContrast");
    leastRelativeContrastUniform = gl.glGetUniformLocation(edgeFilter, "leastRelativeContrast");
    loneBlendUniform = gl.glGetUniformLocation(edgeFilter, "loneBlend");
  }
  // Linear: the filter reads between texels.
  return makeAaTarget(offImages[linearLight], driver, size, GL_LINEAR, false, linearLight);
}

// Draws at renderTargetSize, while resolve covers the size the target was made with; the two have
// to agree for the image to fill the destination.
void draw(const AaSubject& subject, const AaDestination& destination) {
  subject.drawInto(offImages[destination.linearLight].framebuffer, renderTargetSize);
}

void resolve(const AaDestination& destination) {
  const AaTarget& offImage = offImages[destination.linearLight];
  // The uniforms below go to whichever program is current, so they have to be set between this
  // call and endScreenPass.
  beginScreenPass(edgeFilter, destination.framebuffer, {0, 0, offImage.size, offImage.size},
                  offImage.texture);
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glUniform1i(linearLightUniform, destination.linearLight ? 1 : 0);
  // Set every pass: the panel may have changed them since the last.
  gl.glUniform1f(leastContrastUniform, parameters.leastContrast);
  // The larger threshold wins. With a share of 0.125, a brightest luma of 0.8 asks for a contrast
  // of 0.1, but one of 0.2 only 0.025, where leastContrast may take over.
  gl.glUniform1f(leastRelativeContrastUniform, parameters.leastRelativeContrast);
  // A ceiling, reached only at full lone contrast: half of it gives 0.5 after smoothing and 0.25
  // once squared, so a setting of 0.8 shifts by 0.2 texel, unless the edge blend is larger.
  gl.glUniform1f(loneBlendUniform, parameters.loneBlend);
  endScreenPass();
}

// Can be called twice, or before any prepare: the program's part is skipped when the handle is 0.
void release() {
  for (AaTarget& offImage : offImages) releaseAaTarget(offImage);
  if (edgeFilter == 0) return;
  shaderEntryPoints.glDeleteProgram(edgeFilter);
  // Without this reset prepare would take the deleted program for a built one.
  edgeFilter = 0;
  linearLightUniform = leastContrastUniform = leastRelativeContrastUniform = loneBlendUniform = -1;
}

}  // namespace

// Refers to the live settings, so a reference held by the caller shows later changes.
const FxaaParameters& fxaaParameters() { return parameters; }

// Values outside 0 to 1 are held at the nearer end, 1.5 becoming 1. No GL call is made here; the
// next resolve picks them up.
void setFxaaThresholds(float leastContrast, float leastRelativeContrast) {
  parameters.leastContrast = std::clamp(leastContrast, 0.0f, 1.0f);
  parameters.leastRelativeContrast = std::clamp(leastRelativeContrast, 0.0f, 1.0f);
}

// At 0 only the edge blend is left; at 1 a lone pixel can be read a whole texel away, at its
// neighbour's centre.
void setFxaaLoneBlend(float share) { parameters.loneBlend = std::clamp(share, 0.0f, 1.0f); }

const AaModeUnit fxaaModeUnit = {available, prepare, draw, resolve, release};
