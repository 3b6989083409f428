// The scene's GLSL source. The lighting follows GL's own equation for a directional
// light with a non-local viewer, computed per vertex and clamped before it is
// interpolated, as the fixed-function pipeline does: emission, the scene ambient and the
// light's ambient, diffuse and specular terms, with ambient and diffuse reflectance both
// the tracked colour. Specular is added before texturing (GL_SINGLE_COLOR), so the
// texture modulates the whole lit colour.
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

out vec4 litColour;
out vec2 texelCoordinate;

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
  gl_PointSize = pointSize;
}
)glsl";

const char* const sceneFragmentShaderBody = SRGB_TRANSFER_GLSL R"glsl(
in vec4 litColour;
in vec2 texelCoordinate;

uniform sampler2D renderTexture;
uniform bool textured;
// The lab's linear light: the model goes into an sRGB target that encodes what it is
// given, so it is given the decoded colour and stores the colour gamma stores; the cube
// samples an sRGB texture (decoded, filtered in linear light) into a window that does
// not encode, so the texel is encoded here and a solid one shows as in gamma.
uniform bool linearLight;

out vec4 fragmentColour;

void main() {
  if (!linearLight) {
    fragmentColour = textured ? litColour * texture(renderTexture, texelCoordinate) : litColour;
  } else if (textured) {
    vec4 texel = texture(renderTexture, texelCoordinate);
    fragmentColour = litColour * vec4(srgbEncoded(texel.rgb), texel.a);
  } else {
    fragmentColour = vec4(srgbDecoded(litColour.rgb), litColour.a);
  }
}
)glsl";
