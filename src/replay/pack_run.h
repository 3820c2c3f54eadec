// velo-replay --pack: a run on a pack's levels instead of the six built-in
// ones. The trace names the pack first; a recording made on a pack names it
// in a comment line, and is refused on any other.
#pragma once

#include "state/pack.h"

#include <cstdio>
#include <string>

// A pack read for a run, and its file's SHA-256.
struct RunPack {
    Pack pack;
    std::string sha256;
};

// Reads the pack file; on a fault, error is one line naming the place.
bool load_run_pack(const std::string& path, RunPack& run_pack, std::string& error);
// The trace's first record: {"ev":"pack","sha256":"...","levels":N}.
std::string pack_record(const RunPack& run_pack);
// The comment line a recording on a pack carries: "# pack sha256 HEX".
std::string pack_script_line(const std::string& sha256);
// Whether a script may be played on this pack (sha256 empty: the built-in
// levels). A script that names no pack plays on any. On refusal, error is
// one line.
bool script_fits_pack(const std::string& script_text, const std::string& script_name,
                      const std::string& sha256, std::string& error);
