// Start-up: the window and its callbacks, the fixed GL state, the render texture, the
// extension lookups, the render targets with their diagnostics, and their release.
#include "app/startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "app/app_state.h"
#include "app/extension_entry_points.h"
#include "app/frame.h"
#include "app/input.h"
#include "inspect/framebuffer_attachments.h"
#include "inspect/framebuffer_status.h"
#include "platform/context.h"
#include "platform/swap_control.h"
#include "scene/lighting.h"

using platform::lookUpInto;

namespace {

constexpr const char* defaultWindowTitle = "msaa-cube";

GLuint makeRenderbuffer(GLsizei samples, GLenum format) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLuint renderbuffer = 0;
  fbo.glGenRenderbuffers(1, &renderbuffer);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  if (samples > 0) {
    fbo.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, renderTargetSize,
                                         renderTargetSize);
  } else {
    fbo.glRenderbufferStorage(GL_RENDERBUFFER, format, renderTargetSize, renderTargetSize);
  }
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return renderbuffer;
}

// A request above GL_MAX_SAMPLES can only fail; nothing has been made yet that the
// release at exit would not delete, and the toolkit closes the window.
void refuseSamplesAboveMaximum() {
  GLint maximum = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maximum);
  if (appState.msaaSamples <= maximum) return;
  std::cerr << "msaa-cube: --samples " << appState.msaaSamples << ": the driver grants at most "
            << maximum << (maximum == 1 ? " sample" : " samples") << std::endl;
  std::exit(2);
}

GLint renderbufferSamples(GLuint renderbuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLint samples = 0;
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return samples;
}

}  // namespace

void startUp(int argc, char** argv, const StartUpOptions& options) {
  setUpWindow(argc, argv, options);
  setUpGlState();
  createRenderTexture();

  DriverCaps caps;
  caps.collect();
  loadFramebufferEntryPoints(caps);

  DriverCaps swapControlCaps;
  swapControlCaps.collectFrom(platform::swapControlExtensionList());
  loadSwapControl(swapControlCaps);

  if (appState.fboSupported) {
    if (options.refuseSamplesAboveMaximum) refuseSamplesAboveMaximum();
    createRenderTargets();
  } else {
    // The cube is still drawn and turned, with a texture that never receives an image.
    appState.msaaEnabled = false;
    std::cout << "Video card does not support GL_ARB_framebuffer_object: the model is not drawn."
              << std::endl;
  }
}

void setUpWindow(int argc, char** argv, const StartUpOptions& options) {
  glutInit(&argc, argv);
  if (options.readToolkitLeftovers != nullptr) options.readToolkitLeftovers(argc, argv);
  // freeglut registers its own teardown, which destroys the window and its context, at
  // exit from inside glutInit. At-exit functions run in reverse order, so only a release
  // registered after it finds the context still current when Escape ends the process.
  std::atexit(releaseRenderTargets);

  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
  // Requested after glutInit, so a -geometry option on the command line is overridden.
  glutInitWindowSize(appState.windowWidth, appState.windowHeight);
  glutInitWindowPosition(options.position.x, options.position.y);
  // A program started with an empty argument vector has no argv[0] to use as a title
  // (Linux then hands it an empty string instead).
  const bool hasProgramName =
      argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0';
  const char* title = hasProgramName ? argv[0] : defaultWindowTitle;
  glutCreateWindow(title);

  glutDisplayFunc(onDisplay);
  glutIdleFunc(onIdle);
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKey);
  glutMouseFunc(onMouseButton);
  glutMotionFunc(onMouseDrag);
}

void setUpGlState() {
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);

  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);

  setUpLight();
}

void setUpLight() {
  // Set while the model-view matrix is the identity and never again: the direction stays
  // fixed in eye space.
  glLightfv(GL_LIGHT0, GL_AMBIENT, light0.ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light0.diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, light0.specular);
  glLightfv(GL_LIGHT0, GL_POSITION, light0.position);
  glEnable(GL_LIGHT0);
}

void createRenderTexture() {
  glGenTextures(1, &appState.renderTexture);
  glBindTexture(GL_TEXTURE_2D, appState.renderTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, renderTargetSize, renderTargetSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void loadFramebufferEntryPoints(const DriverCaps& caps, platform::ProcAddressLookup lookup) {
  if (!caps.hasExtension("GL_ARB_framebuffer_object")) return;

  // Every name is looked up, even after a miss, so the slots reflect what exists.
  bool allFound = true;
  for (const EntryPointLookup& entryPoint : framebufferEntryPointTable) {
    allFound &= entryPoint.lookUp(extensionEntryPoints, entryPoint.name, lookup);
  }

  appState.fboSupported = allFound;
  if (allFound) {
    std::cout << "Video card supports GL_ARB_framebuffer_object." << std::endl;
  } else {
    std::cout << "Video card does NOT support GL_ARB_framebuffer_object." << std::endl;
  }
}

void loadSwapControl(const DriverCaps& swapControlCaps, platform::ProcAddressLookup lookup) {
  if (!swapControlCaps.hasExtension(platform::swapControlExtension)) return;

  const platform::SwapIntervalSetter setSwapInterval = platform::lookUpSwapControl(lookup);
  if (setSwapInterval == nullptr) return;

  // Buffer swaps no longer wait for the vertical retrace: the frame rate shown is then
  // bounded by rendering alone.
  setSwapInterval(0);
  std::cout << "Video card supports " << platform::swapControlExtension << "." << std::endl;
}

void createRenderTargets() {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  AppState& state = appState;

  fbo.glGenFramebuffers(1, &state.msaaFramebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, state.msaaFramebuffer);
  state.msaaColorRenderbuffer = makeRenderbuffer(state.msaaSamples, GL_RGB8);
  state.msaaDepthRenderbuffer = makeRenderbuffer(state.msaaSamples, GL_DEPTH_COMPONENT);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                state.msaaColorRenderbuffer);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                state.msaaDepthRenderbuffer);

  fbo.glGenFramebuffers(1, &state.textureFramebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, state.textureFramebuffer);
  state.textureDepthRenderbuffer = makeRenderbuffer(0, GL_DEPTH_COMPONENT);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             state.renderTexture, 0);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                state.textureDepthRenderbuffer);

  // Only the multisample framebuffer is reported; start-up goes on whatever the verdict.
  printFramebufferAttachments(state.msaaFramebuffer);
  state.msaaAvailable = reportFramebufferStatus(state.msaaFramebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Drawing into an incomplete framebuffer fails on every frame: the model goes straight
  // into the texture's framebuffer instead, as with MSAA switched off.
  state.msaaEnabled = state.msaaAvailable;
  if (!state.msaaAvailable) {
    std::cout << "MSAA is off: the multisample framebuffer is not complete." << std::endl;
    return;
  }
  // Drivers round a request up to a count they support.
  state.msaaGrantedSamples = renderbufferSamples(state.msaaColorRenderbuffer);
  if (state.msaaGrantedSamples != state.msaaSamples) {
    std::cout << "Asked for " << state.msaaSamples
              << (state.msaaSamples == 1 ? " sample" : " samples") << ", the driver granted "
              << state.msaaGrantedSamples << "." << std::endl;
  }
}

void releaseRenderTargets() {
  AppState& state = appState;
  const bool contextCurrent = platform::hasCurrentContext();
  const ExtensionEntryPoints& fbo = extensionEntryPoints;

  if (contextCurrent) glDeleteTextures(1, &state.renderTexture);
  state.renderTexture = 0;

  if (!state.fboSupported) return;
  if (contextCurrent) {
    fbo.glDeleteFramebuffers(1, &state.textureFramebuffer);
    fbo.glDeleteFramebuffers(1, &state.msaaFramebuffer);
    fbo.glDeleteRenderbuffers(1, &state.textureDepthRenderbuffer);
    fbo.glDeleteRenderbuffers(1, &state.msaaColorRenderbuffer);
    fbo.glDeleteRenderbuffers(1, &state.msaaDepthRenderbuffer);
  }
  state.textureFramebuffer = 0;
  state.msaaFramebuffer = 0;
  state.textureDepthRenderbuffer = 0;
  state.msaaColorRenderbuffer = 0;
  state.msaaDepthRenderbuffer = 0;
}
