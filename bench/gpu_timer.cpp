// GL_TIME_ELAPSED queries through the lab's entry points, looked up at run time: the GL
// headers do not declare these functions without prototypes switched on, and not every
// driver has them.
#include "gpu_timer.h"

#include <GL/glext.h>

#include "lab/lab_entry_points.h"

namespace bench {

namespace {

const LabEntryPoints& entryPoints = labEntryPoints;

}  // namespace

GpuTimer::GpuTimer(const DriverCaps& caps) {
  if (!caps.hasExtension("GL_ARB_timer_query")) return;
  loadLabEntryPoints();
  if (!labQueriesLoaded()) return;
  entryPoints.glGenQueries(1, &query);
}

GpuTimer::~GpuTimer() {
  if (query != 0) entryPoints.glDeleteQueries(1, &query);
}

void GpuTimer::begin() { entryPoints.glBeginQuery(GL_TIME_ELAPSED, query); }

void GpuTimer::end() { entryPoints.glEndQuery(GL_TIME_ELAPSED); }

double GpuTimer::elapsedSeconds() {
  GLuint64 nanoseconds = 0;
  // GL_QUERY_RESULT blocks until the result is there.
  entryPoints.glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
  return static_cast<double>(nanoseconds) * 1e-9;
}

}  // namespace bench
