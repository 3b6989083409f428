// The framebuffer-object and swap-control functions, looked up by name at start-up. Every
// slot is null until then, and stays null when its extension is missing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/entry_points.h"
#include "platform/proc_address.h"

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
  // The window system's swap control: the setter and the partner looked up with it, under
  // the names platform::swapControlFunctionNames gives (wglSwapIntervalEXT and
  // wglGetSwapIntervalEXT on Windows, glXSwapIntervalEXT and glXQueryDrawable on X11).
  // Their types differ per window system, so they are kept untyped; only the platform
  // calls them.
  platform::ProcAddress swapInterval = nullptr;
  platform::ProcAddress swapIntervalPartner = nullptr;
};

extern ExtensionEntryPoints extensionEntryPoints;

using ExtensionEntryPoint = EntryPoint<ExtensionEntryPoints>;

// The 20 functions of GL_ARB_framebuffer_object, in slot order, which is the lookup order.
inline constexpr ExtensionEntryPoint framebufferEntryPointTable[] = {
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glGenFramebuffers),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glDeleteFramebuffers),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glBindFramebuffer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glCheckFramebufferStatus),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glGetFramebufferAttachmentParameteriv),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glGenerateMipmap),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glFramebufferTexture1D),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glFramebufferTexture2D),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glFramebufferTexture3D),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glFramebufferTextureLayer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glFramebufferRenderbuffer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glIsFramebuffer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glBlitFramebuffer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glGenRenderbuffers),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glDeleteRenderbuffers),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glBindRenderbuffer),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glRenderbufferStorage),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glRenderbufferStorageMultisample),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glGetRenderbufferParameteriv),
    MSAA_CUBE_ENTRY_POINT(ExtensionEntryPoints, glIsRenderbuffer),
};
