// The program's entry: start-up, the title loop, and the failure path.
#pragma once

#include "platform/edges.h"

// Runs the program with the given edges. Returns only when start-up failed
// and the launcher could not be started: then 1.
int run_program(const PlatformEdges& edges);

// Hands the device back to its launcher; returns only when that fails.
void return_to_menu();

// The launcher, by its absolute path, so no file of the starting folder can
// stand in for it.
constexpr const char* LAUNCHER_DIR = "/usr/gp2x";
constexpr const char* LAUNCHER_PATH = "/usr/gp2x/gp2xmenu";
