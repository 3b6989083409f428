// The scene's GLSL source. The lighting follows GL's own equation for a directional
// light with a non-local viewer, computed per vertex and clamped before it is
// interpolated, as the fixed-function pipeline does: emission, the scene ambient and the
// light's ambient, diffuse and specular terms, with ambient and diffuse reflectance both
// the tracked colour. Specular is added before texturing (GL_SINGLE_COLOR), so the
// texture modulates the whole lit colour.
// The lab's subjects shade the model two more ways (`look`): glossy, lit per pixel with a
// tight highlight on a finely rippled normal, and textured, the lit colour times a fine
// checker read without mipmaps; both alias inside the outline, where the plain model
// does not.
#include "shader/scene_shader.h"

const char* shaderPrologue(ShaderDialect dialect) {
  // ES has no default float precision in fragment shaders.
  return dialect == ShaderDialect::es3 ? "#version 300 es\nprecision highp float;\n"
                                       : "#version 330 core\n";
}

const char* const sceneVertexShaderBody = R"glsl(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 textureCoordinate;

uniform mat4 modelView;
uniform mat4 projection;

uniform vec4 materialColour;  // ambient and diffuse, from colour tracking
uniform vec4 materialSpecular;
uniform vec4 materialEmission;
uniform float materialShininess;

uniform vec4 sceneAmbient;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec3 lightDirection;  // unit, toward the light, in eye space
uniform vec3 halfVector;      // unit, between lightDirection and the viewer's +z
uniform float pointSize;      // pixels: larger in a supersampled target
uniform float detailScale;    // checks of the textured look per unit of the model

out vec4 litColour;
out vec2 texelCoordinate;
out vec3 objectPosition;
out vec3 objectNormal;
out vec2 detailCoordinate;

void main() {
  vec4 eyePosition = modelView * vec4(position, 1.0);
  gl_Position = projection * eyePosition;
  // The model-view matrix only turns and moves, so its upper 3 x 3 is its own inverse
  // transpose; the normals stay unnormalised, as without GL_NORMALIZE.
  vec3 eyeNormal = mat3(modelView) * normal;

  float diffuseFactor = max(dot(eyeNormal, lightDirection), 0.0);
  float specularFactor = 0.0;
  if (diffuseFactor > 0.0) {
    specularFactor = pow(max(dot(eyeNormal, halfVector), 0.0), materialShininess);
  }
  vec3 colour = materialEmission.rgb + materialColour.rgb * sceneAmbient.rgb +
                materialColour.rgb * lightAmbient.rgb +
                diffuseFactor * materialColour.rgb * lightDiffuse.rgb +
                specularFactor * materialSpecular.rgb * lightSpecular.rgb;
  litColour = vec4(clamp(colour, 0.0, 1.0), clamp(materialColour.a, 0.0, 1.0));
  texelCoordinate = textureCoordinate;
  objectPosition = position;
  objectNormal = normal;
  detailCoordinate = vec2(position.x + 0.5 * position.z, position.y) * detailScale;
  gl_PointSize = pointSize;
}
)glsl";

const char* const perSampleEs3FragmentPrologue =
    "#version 300 es\n#extension GL_OES_sample_variables : require\nprecision highp float;\n"
    "#define PER_SAMPLE 1\n";

const char* const sceneFragmentShaderBody = SRGB_TRANSFER_GLSL R"glsl(
in vec4 litColour;
in vec2 texelCoordinate;
in vec3 objectPosition;
in vec3 objectNormal;
in vec2 detailCoordinate;

uniform sampler2D renderTexture;
uniform bool textured;
uniform int look;  // 0 plain, 1 glossy, 2 textured
uniform sampler2D detailTexture;
uniform mat4 modelView;
uniform vec4 materialColour;
uniform vec4 materialEmission;
uniform vec4 sceneAmbient;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec3 lightDirection;
uniform vec3 halfVector;
// The lab's linear light: the model goes into an sRGB target that encodes what it is
// given, so it is given the decoded colour and stores the colour gamma stores; the cube
// samples an sRGB texture (decoded, filtered in linear light) into a window that does
// not encode, so the texel is encoded here and a solid one shows as in gamma.
uniform bool linearLight;

out vec4 fragmentColour;

// A ripple a few pixels long over the surface turns the normal, and a shininess of 400
// makes the highlight on it narrower than a pixel in places: once a pixel, it flickers.
vec4 glossyColour() {
  vec3 p = objectPosition * 23.0;
  vec3 ripple = 0.18 * vec3(sin(p.y + 0.7 * p.z), sin(p.z + 0.9 * p.x), sin(p.x + 1.1 * p.y));
  vec3 eyeNormal = normalize(mat3(modelView) * (objectNormal + ripple));
  float diffuseFactor = max(dot(eyeNormal, lightDirection), 0.0);
  float specularFactor = diffuseFactor > 0.0 ? pow(max(dot(eyeNormal, halfVector), 0.0), 400.0)
                                             : 0.0;
  vec3 colour = materialEmission.rgb + materialColour.rgb * sceneAmbient.rgb +
                materialColour.rgb * lightAmbient.rgb +
                diffuseFactor * materialColour.rgb * lightDiffuse.rgb +
                specularFactor * lightSpecular.rgb;
  // Below white, which the measurements take for the background.
  return vec4(min(colour, vec3(0.98)), clamp(materialColour.a, 0.0, 1.0));
}

vec4 modelColour() {
  if (look == 1) return glossyColour();
  if (look == 2) return litColour * texture(detailTexture, detailCoordinate);
  return litColour;
}

void main() {
#ifdef PER_SAMPLE
  // Never true; reading the sample's number is what makes the shader run once a sample.
  if (gl_SampleID < 0) discard;
#endif
  if (!linearLight) {
    fragmentColour = textured ? litColour * texture(renderTexture, texelCoordinate) : modelColour();
  } else if (textured) {
    vec4 texel = texture(renderTexture, texelCoordinate);
    fragmentColour = litColour * vec4(srgbEncoded(texel.rgb), texel.a);
  } else {
    vec4 colour = modelColour();
    fragmentColour = vec4(srgbDecoded(colour.rgb), colour.a);
  }
}
)glsl";
