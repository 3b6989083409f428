// The functions of the anti-aliasing lab beyond the shader renderer's: per-sample shading
// (GL 4.0, GL_ARB_sample_shading, GL_OES_sample_shading) and the query objects that time a
// pass on the GPU (GL 3.3, GL_ARB_timer_query, EXT_disjoint_timer_query_webgl2), and
// multisample textures for the resolve filters.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/proc_address.h"

struct LabEntryPoints {
  // Under the core name or, where that is missing, the extension's.
  PFNGLMINSAMPLESHADINGPROC glMinSampleShading = nullptr;
  PFNGLGENQUERIESPROC glGenQueries = nullptr;
  PFNGLDELETEQUERIESPROC glDeleteQueries = nullptr;
  PFNGLBEGINQUERYPROC glBeginQuery = nullptr;
  PFNGLENDQUERYPROC glEndQuery = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC glGetQueryObjectuiv = nullptr;
  PFNGLGETQUERYOBJECTUI64VPROC glGetQueryObjectui64v = nullptr;
  // Multisample textures (GL 3.2, GL_ARB_texture_multisample) and their sample positions.
  PFNGLTEXIMAGE2DMULTISAMPLEPROC glTexImage2DMultisample = nullptr;
  PFNGLGETMULTISAMPLEFVPROC glGetMultisamplefv = nullptr;
};

extern LabEntryPoints labEntryPoints;

// Fills the slots; what is missing stays null.
void loadLabEntryPoints(platform::ProcAddressLookup lookup = platform::lookUpProcAddress);

// All the query functions were found.
bool labQueriesLoaded();
// Both multisample texture functions were found.
bool labMultisampleTexturesLoaded();
