// The game's own platform edges: the desktop or handheld as it is.
#pragma once

#include "platform/edges.h"

extern const PlatformEdges DEVICE_EDGES;

// Keeps a desktop window alive; closing it ends the program at once.
void pump_platform_events();
