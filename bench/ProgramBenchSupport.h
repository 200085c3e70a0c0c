#pragma once
// What the benchmarks that run the whole program share: the program's files in a folder of the
// run's own, the message loop for a while, and the CPU each of the process's threads used.
#include <chrono>
#include <map>
#include <string>

namespace benchsupport {

// Points the program's per-user files and its resources at places of this run; false when no
// folder could be made.
bool UsePrivateProgramFolders();

// Handles the program's messages for the given time.
void PumpFor(std::chrono::milliseconds time);

// On-CPU nanoseconds of each thread of the process, by "<thread id> <thread name>".
std::map<std::string, long long> ThreadCpu();

// Percent of one core each thread used between two snapshots of ThreadCpu `seconds` apart.
std::map<std::string, double> CpuPercent(const std::map<std::string, long long>& before,
                                         const std::map<std::string, long long>& after, double seconds);

// The share of the threads called `name` together; 0 when none is.
double NamedThreadPercent(const std::map<std::string, double>& percent, const std::string& name);

}  // namespace benchsupport
