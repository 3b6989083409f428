// The framebuffer-object and swap-control functions, looked up by name at start-up.
// Every slot is null until then, and stays null when its extension is missing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/window_system.h"

struct ExtensionEntryPoints {
  // GL_ARB_framebuffer_object, in lookup order.
  PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
  PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC glGetFramebufferAttachmentParameteriv = nullptr;
  PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
  PFNGLFRAMEBUFFERTEXTURE1DPROC glFramebufferTexture1D = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERTEXTURE3DPROC glFramebufferTexture3D = nullptr;
  PFNGLFRAMEBUFFERTEXTURELAYERPROC glFramebufferTextureLayer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
  PFNGLISFRAMEBUFFERPROC glIsFramebuffer = nullptr;
  PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC glRenderbufferStorageMultisample = nullptr;
  PFNGLGETRENDERBUFFERPARAMETERIVPROC glGetRenderbufferParameteriv = nullptr;
  PFNGLISRENDERBUFFERPROC glIsRenderbuffer = nullptr;
  // GLX_EXT_swap_control, the X11 stand-in for the WGL setter and getter pair.
  platform::SwapIntervalSetter glXSwapIntervalEXT = nullptr;
  platform::DrawableQuery glXQueryDrawable = nullptr;
};

extern ExtensionEntryPoints extensionEntryPoints;
