/*
 * Keeps a plain pointer to the current window system; replacing it frees nothing.
 */
#include "common/window_system.h"

namespace {
WindowSystem* running = nullptr;
}

void UseWindowSystem(WindowSystem* system) { running = system; }

WindowSystem* RunningWindowSystem() { return running; }
