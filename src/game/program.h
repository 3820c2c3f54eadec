// The program: start-up, then the title loop and the level loop until the
// edges ask them to stop.
#pragma once

#include "platform/edges.h"

struct Pack;

// Runs the program with the given edges, on the six built-in levels or on
// a pack's. Returns 0 once the edges stopped the run, with the devices
// still open (the screen as the run left it) for the caller to shut down;
// 1 when start-up failed and the launcher could not be started, with
// nothing left open.
int run_program(const PlatformEdges& edges, const Pack* pack = nullptr);
