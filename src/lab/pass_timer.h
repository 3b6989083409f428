// The cost of each half's off-screen pass: the CPU's time to issue it, and the GPU's time
// to run it where timer queries exist. Issue time alone says little on drivers that defer
// the work; the GPU's answer comes frames later, so each half keeps a small ring of
// queries and reads only those whose results are there: nothing waits for the GPU.
#pragma once

#include <GL/gl.h>

// Whether the GL has timer queries (GL 3.3, GL_ARB_timer_query,
// EXT_disjoint_timer_query_webgl2) with their functions loaded.
void usePassTimer(bool timerQueries);

// Around one half's pass. The queries are made on the first call; the times go to
// labState's cpuMs and gpuMs.
void beginPassTiming(int half);
void endPassTiming(int half);

// A GL_TIME_ELAPSED query's result, in nanoseconds, where the GL has it; false, without
// waiting, where it has not yet.
bool readTimerQuery(GLuint query, GLuint& nanoseconds);

// Deletes the queries. Needs the context current.
void releasePassTimer();
