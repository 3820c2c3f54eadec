// velo-packs' player of records: a script played poll by poll with the
// replay library's cursor, as velo-replay --watch plays one.
#pragma once

#include "game/record_playback.h"

// The player velo-packs hands its session.
const RecordPlayer& pack_player();
