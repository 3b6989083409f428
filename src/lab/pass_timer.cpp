// A ring of GL_TIME_ELAPSED queries per half, and a stopwatch for each.
#include "lab/pass_timer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "lab/aa_modes.h"
#include "lab/lab_entry_points.h"
#include "timing/stopwatch.h"

namespace {

// Results come back a few frames late; four in flight cover that without waiting.
constexpr int ringSize = 4;

struct HalfTiming {
  GLuint queries[ringSize] = {};
  bool pending[ringSize] = {};
  int next = 0;     // the oldest query, the next one to reuse
  bool began = false;
  Stopwatch issue;
};

bool timerQueriesOffered = false;
bool queriesMade = false;
HalfTiming halves[labHalfCount];

// Reads the results that have arrived, oldest first; the newest gives the GPU time.
void collectResults(int half) {
  HalfTiming& timing = halves[half];
  for (int i = 0; i < ringSize; ++i) {
    const int slot = (timing.next + i) % ringSize;
    if (!timing.pending[slot]) continue;
    GLuint nanoseconds = 0;
    if (!readTimerQuery(timing.queries[slot], nanoseconds)) break;
    timing.pending[slot] = false;
    labState.gpuMs[half] = static_cast<float>(nanoseconds) * 1e-6f;
  }
}

}  // namespace

void usePassTimer(bool timerQueries) {
  timerQueriesOffered = timerQueries;
  labState.gpuMeasured = timerQueries;
}

void beginPassTiming(int half) {
  HalfTiming& timing = halves[half];
  timing.began = false;
  if (timerQueriesOffered) {
    if (!queriesMade) {
      for (HalfTiming& each : halves) labEntryPoints.glGenQueries(ringSize, each.queries);
      queriesMade = true;
    }
    collectResults(half);
    // All four still in flight: this pass goes untimed on the GPU.
    if (!timing.pending[timing.next]) {
      labEntryPoints.glBeginQuery(GL_TIME_ELAPSED, timing.queries[timing.next]);
      timing.began = true;
    }
  }
  timing.issue.start();
}

void endPassTiming(int half) {
  HalfTiming& timing = halves[half];
  timing.issue.stop();
  labState.cpuMs[half] = static_cast<float>(timing.issue.elapsedMilliseconds());
  if (!timing.began) return;
  labEntryPoints.glEndQuery(GL_TIME_ELAPSED);
  timing.pending[timing.next] = true;
  timing.next = (timing.next + 1) % ringSize;
}

bool readTimerQuery(GLuint query, GLuint& nanoseconds) {
  const LabEntryPoints& gl = labEntryPoints;
  GLuint available = GL_FALSE;
  gl.glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
  if (available == GL_FALSE) return false;
  // 32 bits hold passes of up to four seconds.
  gl.glGetQueryObjectuiv(query, GL_QUERY_RESULT, &nanoseconds);
  return true;
}

void releasePassTimer() {
  if (!queriesMade) return;
  for (HalfTiming& each : halves) {
    labEntryPoints.glDeleteQueries(ringSize, each.queries);
    each = HalfTiming{};
  }
  queriesMade = false;
}
