#pragma once
// The screen colour sampler: a thread that samples the centre of the screen pass after pass and
// hands the mean and deviation of red, green and blue over to a message-only window of the thread
// that started it, which sends them to the capture target. The thread never waits for the target:
// a result the target has not yet taken is replaced by the next.
#include <vector>

#include "capture/ScreenColorStats.h"
#include "platform/screen/Screen.h"
#include "platform/win/Types.h"

// Starts the sampler thread unless it runs; the calling thread's messages carry the results.
void StartScreenSampler();
// Stops it and waits for it to end, on the thread that started it; a result not yet handed over
// is dropped. Nothing when it does not run.
void StopScreenSampler();

void ScreenSampleThreadProc(HANDLE stopEvent, HWND handOver);
// Integer mean and sample standard deviation; a list of fewer than two values gives zeros.
void ComputeMeanStdDev(const std::vector<int>& values, int& mean, int& deviation);
// One sampling pass over the work area's central part; zeros when the screen cannot be read or
// the area yields fewer than two samples.
ScreenColorStats SampleScreenColors(screen::Source& source);
