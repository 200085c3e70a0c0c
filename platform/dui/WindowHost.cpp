/*
 * Holds the process-wide window host in an atomic pointer, null until one is set.
 */
#include "platform/dui/WindowHost.h"

#include <atomic>

namespace dui {
namespace {

std::atomic<IWindowHostUI*> g_host{nullptr};

}  // namespace

void SetWindowHost(IWindowHostUI* host) { g_host = host; }

IWindowHostUI* GetWindowHost() { return g_host; }

}  // namespace dui
