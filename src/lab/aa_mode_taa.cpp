// taa: one sample a pixel, moved within the pixel each frame along a Halton (2, 3)
// sequence by a shift of the projection, and blended into a history of the frames before.
// The history is reprojected: each pixel's depth gives the subject's point there, and the
// subject's previous and current transforms say where that point was a frame ago (the
// background and a still subject stay where they are). The history's colour is clamped to
// the range of the current 3 x 3 neighbourhood, which stops most ghosting, and only read
// where the point was inside the target. A new frame weighs 1/16. A still image converges
// to the average of every phase's sample; motion blurs or flickers, which the lab shows.
// The history is kept in half floats where the driver renders them: a new frame's share
// of a small difference is less than an 8-bit step, and 8 bits would never converge.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_mode.h"
#include "lab/temporal_aa.h"
#include "shader/screen_pass.h"
#include "shader/shader_renderer.h"

namespace {

const char* const temporalFragmentShaderBody = R"glsl(
uniform sampler2D source;  // this frame, one jittered sample a pixel
uniform highp sampler2D depth;
uniform sampler2D history;
uniform bool historyValid;
uniform bool moving;
// From this frame's unshifted clip space to the last one's.
uniform mat4 previousFromCurrent;
uniform vec2 jitter;  // this frame's shift, in clip units
uniform float blend;
out vec4 fragmentColour;

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(source, 0) - 1;
  vec4 current = texelFetch(source, pixel, 0);
  if (!historyValid) {
    fragmentColour = current;
    return;
  }
  vec4 lowest = current;
  vec4 highest = current;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      vec4 near = texelFetch(source, clamp(pixel + ivec2(dx, dy), ivec2(0), last), 0);
      lowest = min(lowest, near);
      highest = max(highest, near);
    }
  }
  vec2 place = gl_FragCoord.xy / vec2(last + 1);
  float z = texelFetch(depth, pixel, 0).r;
  if (moving && z < 1.0) {
    vec4 point = vec4(place * 2.0 - 1.0 - jitter, z * 2.0 - 1.0, 1.0);
    vec4 before = previousFromCurrent * point;
    place = before.xy / before.w * 0.5 + 0.5;
  }
  // Where the point came from outside the target, there is no history of it.
  if (any(lessThan(place, vec2(0.0))) || any(greaterThan(place, vec2(1.0)))) {
    fragmentColour = current;
    return;
  }
  vec4 past = clamp(texture(history, place), lowest, highest);
  fragmentColour = mix(past, current, blend);
}
)glsl";

// A jump: a corner of this box about the subject's origin moving more than this share of
// the target in a frame.
constexpr float jumpBoxHalfSize = 1.5f;
constexpr float jumpShare = 0.125f;

TemporalParameters parameters;

struct TemporalPass {
  GLuint program = 0;
  GLint historyValid = -1;
  GLint moving = -1;
  GLint previousFromCurrent = -1;
  GLint jitter = -1;
  GLint blend = -1;
};

TemporalPass pass;

const char* const copyFragmentShaderBody = R"glsl(
uniform sampler2D source;
out vec4 fragmentColour;
void main() { fragmentColour = texelFetch(source, ivec2(gl_FragCoord.xy), 0); }
)glsl";

// Both halves of the compare view may show taa: a history for each destination.
constexpr int historyCount = 2;

// This frame's image and depth, drawn jittered.
struct TemporalTarget {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  GLsizei size = 0;
};

TemporalTarget targets[2];  // gamma's and linear light's

// Each history is two textures, read from one while the pass writes the other. Shared by
// both colour spaces: a switch starts them again.
struct HistoryTextures {
  GLuint texture[historyCount][2] = {};
  GLuint framebuffer[historyCount][2] = {};
  GLsizei size = 0;
};

HistoryTextures historyTextures;
GLuint copyProgram = 0;

struct History {
  bool valid = false;
  GLuint destination = 0;
  int read = 0;  // which of its two textures holds the last result
  int windowWidth = 0;
  int windowHeight = 0;
  int phase = 0;
  bool moving = false;
  glm::mat4 previous{1.0f};
};

History histories[historyCount];
int drawnHistory = 0;  // the one the last draw used, which its resolve fills

// The history of a destination, or a new one for it.
History& historyOf(const AaDestination& destination) {
  History* lanes = histories;
  int lane = 0;
  while (lane < historyCount && lanes[lane].destination != destination.framebuffer) ++lane;
  if (lane == historyCount) {
    lane = lanes[0].destination == 0 ? 0 : 1;
    lanes[lane] = History{};
    lanes[lane].destination = destination.framebuffer;
  }
  drawnHistory = lane;
  return lanes[lane];
}

void forgetHistories() {
  for (History& history : histories) history.valid = false;
}

bool available(const AaDriver& /*driver*/, char* /*reason*/, std::size_t /*size*/) { return true; }

bool buildPass(const AaDriver& driver) {
  if (pass.program != 0) return true;
  const ShaderEntryPoints& gl = shaderEntryPoints;
  pass.program = buildScreenPass(driver.dialect, temporalFragmentShaderBody,
                                 {"temporal pass's vertex shader",
                                  "temporal pass's fragment shader", "temporal pass's program"});
  if (pass.program == 0) return false;
  pass.historyValid = gl.glGetUniformLocation(pass.program, "historyValid");
  pass.moving = gl.glGetUniformLocation(pass.program, "moving");
  pass.previousFromCurrent = gl.glGetUniformLocation(pass.program, "previousFromCurrent");
  pass.jitter = gl.glGetUniformLocation(pass.program, "jitter");
  pass.blend = gl.glGetUniformLocation(pass.program, "blend");
  copyProgram = buildScreenPass(
      driver.dialect, copyFragmentShaderBody,
      {"history copy's vertex shader", "history copy's fragment shader", "history copy's program"});
  if (copyProgram == 0) return false;
  gl.glUseProgram(pass.program);
  gl.glUniform1i(gl.glGetUniformLocation(pass.program, "depth"), 1);
  gl.glUniform1i(gl.glGetUniformLocation(pass.program, "history"), 2);
  gl.glUseProgram(0);
  return true;
}

void releaseTarget(TemporalTarget& target) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  if (target.framebuffer != 0) fbo.glDeleteFramebuffers(1, &target.framebuffer);
  const GLuint textures[] = {target.colour, target.depth};
  for (const GLuint texture : textures) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  target = TemporalTarget{};
}

void releaseHistoryTextures() {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  HistoryTextures& h = historyTextures;
  for (int lane = 0; lane < historyCount; ++lane) {
    for (int i = 0; i < 2; ++i) {
      if (h.framebuffer[lane][i] != 0) fbo.glDeleteFramebuffers(1, &h.framebuffer[lane][i]);
      if (h.texture[lane][i] != 0) glDeleteTextures(1, &h.texture[lane][i]);
    }
  }
  h = HistoryTextures{};
}

// Half floats where the driver renders into them (GL 3.0; WebGL 2 with
// EXT_color_buffer_float), else 8 bits.
bool makeHistoryTextures(GLsizei size) {
  HistoryTextures& h = historyTextures;
  if (h.size == size) return true;
  releaseHistoryTextures();
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  h.size = size;
  bool complete = true;
  for (int lane = 0; lane < historyCount; ++lane) {
    for (int i = 0; i < 2; ++i) {
      // Read between texels where the reprojection lands.
      GLuint& texture = h.texture[lane][i];
      texture = makeTargetTexture(size, GL_LINEAR, false);
      fbo.glGenFramebuffers(1, &h.framebuffer[lane][i]);
      for (const bool halfFloat : {true, false}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        if (halfFloat) {
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size, size, 0, GL_RGBA, GL_HALF_FLOAT,
                       nullptr);
        } else {
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        fbo.glBindFramebuffer(GL_FRAMEBUFFER, h.framebuffer[lane][i]);
        fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
        if (!halfFloat) complete = false;
      }
      fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }
  if (!complete) releaseHistoryTextures();
  return complete;
}

void makeSrgb(GLuint texture, GLsizei size) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool makeTarget(TemporalTarget& target, GLsizei size, bool linearLight) {
  if (target.framebuffer != 0 && target.size == size) return true;
  releaseTarget(target);
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  target.size = size;
  target.colour = makeTargetTexture(size, GL_NEAREST, false);
  if (linearLight) makeSrgb(target.colour, size);
  glGenTextures(1, &target.depth);
  glBindTexture(GL_TEXTURE_2D, target.depth);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  fbo.glGenFramebuffers(1, &target.framebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour, 0);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
  const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) releaseTarget(target);
  return complete;
}

bool prepare(const AaDriver& driver, GLsizei size, bool linearLight) {
  forgetHistories();
  return buildPass(driver) && makeTarget(targets[linearLight], size, linearLight) &&
         makeHistoryTextures(size);
}

glm::mat4 transformOf(const AaSubject& subject) {
  glm::mat4 matrix(1.0f);
  if (subject.clipFromObject != nullptr)
    subject.clipFromObject(subject.context, glm::value_ptr(matrix));
  return matrix;
}

// Whether a corner of the box about the subject's origin moved more than jumpShare of the
// target's width, in normalised units, from `before` to `now`.
bool jumped(const glm::mat4& before, const glm::mat4& now) {
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 point((corner & 1 ? 1.0f : -1.0f) * jumpBoxHalfSize,
                          (corner & 2 ? 1.0f : -1.0f) * jumpBoxHalfSize,
                          (corner & 4 ? 1.0f : -1.0f) * jumpBoxHalfSize, 1.0f);
    const glm::vec4 a = before * point;
    const glm::vec4 b = now * point;
    if (a.w <= 0.0f || b.w <= 0.0f) return true;
    const glm::vec2 moved = glm::vec2(b) / b.w - glm::vec2(a) / a.w;
    if (std::max(std::abs(moved.x), std::abs(moved.y)) > 2.0f * jumpShare) return true;
  }
  return false;
}

bool lastLinearLight = false;

void draw(const AaSubject& subject, const AaDestination& destination) {
  const TemporalTarget& target = targets[destination.linearLight];
  const AppState& state = appState;
  // A switch of the colour space starts again: the other space's history is old.
  if (destination.linearLight != lastLinearLight) forgetHistories();
  lastLinearLight = destination.linearLight;
  History& h = historyOf(destination);
  const glm::mat4 now = transformOf(subject);
  const bool sameView = h.valid && h.windowWidth == state.windowWidth &&
                        h.windowHeight == state.windowHeight && !jumped(h.previous, now);
  if (!sameView) {
    h.valid = false;
    h.phase = 0;
    h.windowWidth = state.windowWidth;
    h.windowHeight = state.windowHeight;
  }
  h.moving = h.valid && now != h.previous;
  float x = 0.0f;
  float y = 0.0f;
  temporalJitter(h.phase, x, y);
  const float pixel = 2.0f / static_cast<float>(target.size);
  setOffscreenJitter(x * pixel, y * pixel);
  subject.drawInto(target.framebuffer, target.size);
  setOffscreenJitter(0.0f, 0.0f);
  // The uniforms of the pass, set now while the transforms are at hand.
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glUseProgram(pass.program);
  const glm::mat4 previousFromCurrent = h.previous * glm::inverse(now);
  gl.glUniformMatrix4fv(pass.previousFromCurrent, 1, GL_FALSE, glm::value_ptr(previousFromCurrent));
  gl.glUniform2f(pass.jitter, x * pixel, y * pixel);
  gl.glUniform1i(pass.historyValid, h.valid ? 1 : 0);
  gl.glUniform1i(pass.moving, h.moving ? 1 : 0);
  gl.glUniform1f(pass.blend, parameters.blend);
  gl.glUseProgram(0);
  h.previous = now;
  h.phase = (h.phase + 1) % parameters.phases;
}

void resolve(const AaDestination& destination) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const TemporalTarget& target = targets[destination.linearLight];
  History& h = histories[drawnHistory];
  const HistoryTextures& textures = historyTextures;
  const int written = 1 - h.read;
  const Viewport whole = {0, 0, target.size, target.size};
  beginScreenPass(pass.program, textures.framebuffer[drawnHistory][written], whole, target.colour);
  gl.glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, target.depth);
  gl.glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, textures.texture[drawnHistory][h.read]);
  gl.glActiveTexture(GL_TEXTURE0);
  endScreenPass();
  gl.glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glActiveTexture(GL_TEXTURE0);
  // The destination encodes it in linear light.
  beginScreenPass(copyProgram, destination.framebuffer, whole,
                  textures.texture[drawnHistory][written]);
  endScreenPass();
  h.read = written;
  h.valid = true;
}

void release() {
  for (TemporalTarget& target : targets) releaseTarget(target);
  releaseHistoryTextures();
  for (History& history : histories) history = History{};
  if (copyProgram != 0) shaderEntryPoints.glDeleteProgram(copyProgram);
  copyProgram = 0;
  if (pass.program == 0) return;
  shaderEntryPoints.glDeleteProgram(pass.program);
  pass = TemporalPass{};
}

// The radical inverse of `index` in `base`: its digits mirrored about the point.
float halton(int index, int base) {
  float result = 0.0f;
  float fraction = 1.0f;
  for (int i = index; i > 0; i /= base) {
    fraction /= static_cast<float>(base);
    result += fraction * static_cast<float>(i % base);
  }
  return result;
}

}  // namespace

const TemporalParameters& temporalParameters() { return parameters; }

void setTemporalPhases(int phases) {
  parameters.phases = phases <= 12 ? 8 : 16;
  for (History& history : histories) history.phase %= parameters.phases;
}

void setTemporalBlend(float share) { parameters.blend = std::clamp(share, 1.0f / 64.0f, 1.0f); }

void temporalJitter(int phase, float& x, float& y) {
  x = halton(phase + 1, 2) - 0.5f;
  y = halton(phase + 1, 3) - 0.5f;
}

void resetTemporalHistory() { forgetHistories(); }

const AaModeUnit taaModeUnit = {available, prepare, draw, resolve, release};
