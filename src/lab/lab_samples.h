// The lab's sample count changed while it runs: the multisample targets the msaa modes
// draw through, in either colour space, are given new storage at the count asked.
#pragma once

// Room for every count worth offering: 1 to 128 by powers of two.
inline constexpr int labSampleCountCapacity = 8;

// The counts worth offering: 1 and every power of two up to GL_MAX_SAMPLES, into `counts`;
// how many. Needs the context current.
int labSampleCounts(int* counts, int capacity);

// Gives the lab's multisample renderbuffers storage for `samples` per pixel, then reads
// back the count granted (appState.msaaSamples, msaaGrantedSamples, msaaAvailable follow)
// and prints "Lab: asked for 2 samples, granted 4". False where the multisample
// framebuffer is not complete at that count: msaa then draws nothing new until another
// count is chosen, as at a start-up that made no complete one.
bool setLabSampleCount(int samples);
