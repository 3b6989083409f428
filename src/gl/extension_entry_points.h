// The framebuffer-object functions, looked up by name at start-up. Every slot is null
// until then, and stays null when the extension is missing. (The swap-control functions
// belong to the window system and live in src/platform.)
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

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
};

extern ExtensionEntryPoints extensionEntryPoints;

// One row of the lookup table: the name a function is looked up by, how the result goes
// into its typed slot (returning whether it was found), and the slot read back untyped.
struct EntryPointLookup {
  const char* name;
  bool (*lookUp)(ExtensionEntryPoints& entryPoints, const char* name,
                 platform::ProcAddressLookup lookup);
  platform::ProcAddress (*slotValue)(const ExtensionEntryPoints& entryPoints);
};

template <auto slot>
constexpr EntryPointLookup entryPoint(const char* name) {
  return {name,
          [](ExtensionEntryPoints& entryPoints, const char* slotName,
             platform::ProcAddressLookup lookup) {
            return platform::lookUpInto(entryPoints.*slot, slotName, lookup);
          },
          [](const ExtensionEntryPoints& entryPoints) {
            return reinterpret_cast<platform::ProcAddress>(entryPoints.*slot);
          }};
}

// The 20 functions of GL_ARB_framebuffer_object, in slot order, which is the lookup order.
inline constexpr EntryPointLookup framebufferEntryPointTable[] = {
    entryPoint<&ExtensionEntryPoints::glGenFramebuffers>("glGenFramebuffers"),
    entryPoint<&ExtensionEntryPoints::glDeleteFramebuffers>("glDeleteFramebuffers"),
    entryPoint<&ExtensionEntryPoints::glBindFramebuffer>("glBindFramebuffer"),
    entryPoint<&ExtensionEntryPoints::glCheckFramebufferStatus>("glCheckFramebufferStatus"),
    entryPoint<&ExtensionEntryPoints::glGetFramebufferAttachmentParameteriv>(
        "glGetFramebufferAttachmentParameteriv"),
    entryPoint<&ExtensionEntryPoints::glGenerateMipmap>("glGenerateMipmap"),
    entryPoint<&ExtensionEntryPoints::glFramebufferTexture1D>("glFramebufferTexture1D"),
    entryPoint<&ExtensionEntryPoints::glFramebufferTexture2D>("glFramebufferTexture2D"),
    entryPoint<&ExtensionEntryPoints::glFramebufferTexture3D>("glFramebufferTexture3D"),
    entryPoint<&ExtensionEntryPoints::glFramebufferTextureLayer>("glFramebufferTextureLayer"),
    entryPoint<&ExtensionEntryPoints::glFramebufferRenderbuffer>("glFramebufferRenderbuffer"),
    entryPoint<&ExtensionEntryPoints::glIsFramebuffer>("glIsFramebuffer"),
    entryPoint<&ExtensionEntryPoints::glBlitFramebuffer>("glBlitFramebuffer"),
    entryPoint<&ExtensionEntryPoints::glGenRenderbuffers>("glGenRenderbuffers"),
    entryPoint<&ExtensionEntryPoints::glDeleteRenderbuffers>("glDeleteRenderbuffers"),
    entryPoint<&ExtensionEntryPoints::glBindRenderbuffer>("glBindRenderbuffer"),
    entryPoint<&ExtensionEntryPoints::glRenderbufferStorage>("glRenderbufferStorage"),
    entryPoint<&ExtensionEntryPoints::glRenderbufferStorageMultisample>(
        "glRenderbufferStorageMultisample"),
    entryPoint<&ExtensionEntryPoints::glGetRenderbufferParameteriv>("glGetRenderbufferParameteriv"),
    entryPoint<&ExtensionEntryPoints::glIsRenderbuffer>("glIsRenderbuffer"),
};
