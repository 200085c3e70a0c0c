#pragma once
// The screen colour sampler: a thread that samples the centre of the screen pass after pass and
// sends the mean and deviation of red, green and blue to the capture target.
#include <vector>

#include "capture/ScreenColorStats.h"
#include "platform/screen/Screen.h"
#include "platform/win/Types.h"

// Starts the sampler thread unless it runs.
void StartScreenSampler();
// Stops it and waits for it to end; nothing when it does not run.
void StopScreenSampler();

void ScreenSampleThreadProc(HANDLE stopEvent);
// Integer mean and sample standard deviation; a list of fewer than two values gives zeros.
void ComputeMeanStdDev(const std::vector<int>& values, int& mean, int& deviation);
// One sampling pass over the work area's central part; zeros when the screen cannot be read or
// the area yields fewer than two samples.
ScreenColorStats SampleScreenColors(screen::Source& source);
// Sends the thread's statistics to the capture target and clears them once handled.
void SendScreenColors(HANDLE stopEvent);
