// A pack's file: opened and read bounded, then read strictly as a pack.
#pragma once

#include "state/pack.h"

#include <string>

// Reads the pack file at path, never more than PACK_BYTES_MAX + 1 bytes of
// it; the messages name the file as given. Given digest, fills it with the
// SHA-256 of the bytes read, the pack's name for its progress.
bool read_pack_file(const std::string& path, Pack& pack, std::string& error,
                    std::string* digest = nullptr);
