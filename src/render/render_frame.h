// The frame routine: one step of motion, then every visible particle written
// into the back buffer. It neither clears nor presents; the caller does both.
#pragma once

#include "render/surface_writer.h"

// The writer RenderFrame draws through. The render code cannot see the
// application object that owns the writer, so the program (and the snapshot
// tool) points this at its writer, once the writer is connected and before
// the first frame.
extern SurfaceWriter* frameWriter;

// Moves the particle field by one step and draws it through frameWriter.
// Visible means 0 < x < 800 and 0 < y < 600; where particles share a pixel,
// the later one in array order shows. If the lock fails, nothing is drawn.
// The context is ignored; it is there because the run loop hands every frame
// routine one.
void RenderFrame(void* context);
