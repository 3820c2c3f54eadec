// The six built-in levels as a pack: what velo-builtin-pack
// (tools/packs/builtin_pack.cpp) writes to
// packs/velo.pack, and what the pack path is pinned against.
#pragma once

#include "state/pack.h"

Pack built_in_pack();
