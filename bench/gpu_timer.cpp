// GL_TIME_ELAPSED queries through entry points looked up at run time: the GL headers do
// not declare these functions without prototypes switched on, and not every driver has them.
#include "gpu_timer.h"

#include <GL/glext.h>

#include "platform/proc_address.h"

namespace bench {

namespace {

struct QueryEntryPoints {
  PFNGLGENQUERIESPROC genQueries = nullptr;
  PFNGLDELETEQUERIESPROC deleteQueries = nullptr;
  PFNGLBEGINQUERYPROC beginQuery = nullptr;
  PFNGLENDQUERYPROC endQuery = nullptr;
  PFNGLGETQUERYOBJECTUI64VPROC getQueryObjectui64v = nullptr;
};

QueryEntryPoints entryPoints;

}  // namespace

GpuTimer::GpuTimer(const DriverCaps& caps) {
  if (!caps.hasExtension("GL_ARB_timer_query")) return;
  platform::lookUpInto(entryPoints.genQueries, "glGenQueries");
  platform::lookUpInto(entryPoints.deleteQueries, "glDeleteQueries");
  platform::lookUpInto(entryPoints.beginQuery, "glBeginQuery");
  platform::lookUpInto(entryPoints.endQuery, "glEndQuery");
  platform::lookUpInto(entryPoints.getQueryObjectui64v, "glGetQueryObjectui64v");
  entryPoints.genQueries(1, &query);
}

GpuTimer::~GpuTimer() {
  if (query != 0) entryPoints.deleteQueries(1, &query);
}

void GpuTimer::begin() { entryPoints.beginQuery(GL_TIME_ELAPSED, query); }

void GpuTimer::end() { entryPoints.endQuery(GL_TIME_ELAPSED); }

double GpuTimer::elapsedSeconds() {
  GLuint64 nanoseconds = 0;
  // GL_QUERY_RESULT blocks until the result is there.
  entryPoints.getQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
  return static_cast<double>(nanoseconds) * 1e-9;
}

}  // namespace bench
