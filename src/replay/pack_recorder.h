// velo-packs' recorder: each game's every poll kept in memory, as
// velo-replay --record writes them, for the game's records.
#pragma once

#include "game/pack_session.h"

// The recorder velo-packs hands its session.
const PlayRecorder& pack_recorder();
