// ssaa2, ssaa3, ssaa4: the model drawn at K times the size in each direction into a
// single-sample target, then each K x K block averaged into one pixel of the destination by
// a pass of a shader. Mipmaps would do for K = 2 and 4 only, and with a filter of the
// driver's choosing; the pass is a true box filter for every K.
#include <cstdio>

#include "frame/app_state.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_mode.h"
#include "shader/screen_pass.h"
#include "shader/shader_renderer.h"

namespace {

const char* const boxFilterFragmentShaderBody = R"glsl(
uniform sampler2D source;
uniform int factor;
out vec4 fragmentColour;
void main() {
  ivec2 origin = ivec2(gl_FragCoord.xy) * factor;
  vec4 sum = vec4(0.0);
  for (int y = 0; y < factor; ++y) {
    for (int x = 0; x < factor; ++x) sum += texelFetch(source, origin + ivec2(x, y), 0);
  }
  fragmentColour = sum / float(factor * factor);
}
)glsl";

struct BoxFilter {
  GLuint program = 0;
  GLint factor = -1;
};

BoxFilter boxFilter;

bool buildBoxFilter(const AaDriver& driver) {
  if (boxFilter.program != 0) return true;
  const ShaderEntryPoints& gl = shaderEntryPoints;
  boxFilter.program =
      buildScreenPass(driver.dialect, boxFilterFragmentShaderBody,
                      {"box filter's vertex shader", "box filter's fragment shader",
                       "box filter's program"});
  if (boxFilter.program == 0) return false;
  boxFilter.factor = gl.glGetUniformLocation(boxFilter.program, "factor");
  return true;
}

template <int factor>
struct Supersampling {
  // Gamma's and linear light's.
  static AaTarget targets[2];

  static bool available(const AaDriver& driver, char* reason, std::size_t size) {
    const GLint needed = factor * renderTargetSize;
    if (driver.maxTargetSize >= needed) return true;
    std::snprintf(reason, size, "needs a %d x %d target, the driver's largest is %d", needed,
                  needed, driver.maxTargetSize);
    return false;
  }

  // In linear light texelFetch decodes the sRGB texels and the destination encodes the
  // average: the same filter averages linear values there and encoded ones in gamma.
  static bool prepare(const AaDriver& driver, GLsizei size, bool linearLight) {
    return buildBoxFilter(driver) && makeAaTarget(targets[linearLight], driver, factor * size,
                                                  GL_NEAREST, false, linearLight);
  }

  static void draw(const AaSubject& subject, const AaDestination& destination) {
    const AaTarget& target = targets[destination.linearLight];
    subject.drawInto(target.framebuffer, target.size);
  }

  static void resolve(const AaDestination& destination) {
    const AaTarget& target = targets[destination.linearLight];
    const GLsizei size = target.size / factor;
    beginScreenPass(boxFilter.program, destination.framebuffer, {0, 0, size, size},
                    target.texture);
    shaderEntryPoints.glUniform1i(boxFilter.factor, factor);
    endScreenPass();
  }

  static void release() {
    for (AaTarget& target : targets) releaseAaTarget(target);
    if (boxFilter.program == 0) return;
    shaderEntryPoints.glDeleteProgram(boxFilter.program);
    boxFilter = BoxFilter{};
  }

  static constexpr AaModeUnit unit = {available, prepare, draw, resolve, release};
};

template <int factor>
AaTarget Supersampling<factor>::targets[2];

}  // namespace

const AaModeUnit ssaa2ModeUnit = Supersampling<2>::unit;
const AaModeUnit ssaa3ModeUnit = Supersampling<3>::unit;
const AaModeUnit ssaa4ModeUnit = Supersampling<4>::unit;
