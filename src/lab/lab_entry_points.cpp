// The lab's table, walked once the shader renderer's context is current.
#include "lab/lab_entry_points.h"

#include "gl/entry_points.h"

// Each slot starts null and is filled in place by loadLabEntryPoints, so a call through a slot
// before that load calls a null pointer.
LabEntryPoints labEntryPoints;

namespace {

// Binds the struct type once, so a row below names just its function.
#define MSAA_CUBE_LAB_ENTRY_POINT(function) MSAA_CUBE_ENTRY_POINT(LabEntryPoints, function)

constexpr EntryPoint<LabEntryPoints> queryEntryPointTable[] = {
    MSAA_CUBE_LAB_ENTRY_POINT(glGenQueries),
    MSAA_CUBE_LAB_ENTRY_POINT(glDeleteQueries),
    MSAA_CUBE_LAB_ENTRY_POINT(glBeginQuery),
    MSAA_CUBE_LAB_ENTRY_POINT(glEndQuery),
    MSAA_CUBE_LAB_ENTRY_POINT(glGetQueryObjectuiv),
    MSAA_CUBE_LAB_ENTRY_POINT(glGetQueryObjectui64v),
};

constexpr EntryPoint<LabEntryPoints> multisampleTextureEntryPointTable[] = {
    MSAA_CUBE_LAB_ENTRY_POINT(glTexImage2DMultisample),
    MSAA_CUBE_LAB_ENTRY_POINT(glGetMultisamplefv),
};

#undef MSAA_CUBE_LAB_ENTRY_POINT

// Written by loadLabEntryPoints and read through the two functions at the end; false until a load
// has run.
bool queriesFound = false;
bool multisampleTexturesFound = false;

// The core name first; the same function under its extensions' names.
constexpr EntryPoint<LabEntryPoints> sampleShadingEntryPointTable[] = {
    entryPoint<&LabEntryPoints::glMinSampleShading>("glMinSampleShading"),
    entryPoint<&LabEntryPoints::glMinSampleShading>("glMinSampleShadingARB"),
    entryPoint<&LabEntryPoints::glMinSampleShading>("glMinSampleShadingOES"),
};

}  // namespace

void loadLabEntryPoints(platform::ProcAddressLookup lookup) {
  queriesFound = loadEntryPoints(labEntryPoints, queryEntryPointTable, lookup);
  multisampleTexturesFound =
      loadEntryPoints(labEntryPoints, multisampleTextureEntryPointTable, lookup);
  // The walk ends at the first name found, so an alias cannot replace the core function. No flag
  // is kept for this slot, unlike the two tables above.
  for (const EntryPoint<LabEntryPoints>& row : sampleShadingEntryPointTable) {
    if (row.lookUp(labEntryPoints, row.name, lookup)) break;
  }
}

bool labQueriesLoaded() { return queriesFound; }

bool labMultisampleTexturesLoaded() { return multisampleTexturesFound; }
