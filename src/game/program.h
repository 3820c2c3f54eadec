// The program: start-up, then the title loop and the level loop for ever.
#pragma once

#include "platform/edges.h"

struct Pack;

// Runs the program with the given edges, on the six built-in levels or on
// a pack's. Returns only when start-up failed and the launcher could not be
// started: then 1.
int run_program(const PlatformEdges& edges, const Pack* pack = nullptr);
