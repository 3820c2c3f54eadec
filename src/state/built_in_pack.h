// The six built-in levels as a pack: what tools/builtin-pack writes to
// packs/velo.pack, and what the pack path is pinned against.
#pragma once

#include "state/pack.h"

Pack built_in_pack();
