// Records of play as files, beside each pack's progress and under its
// rules: per pack, the best score's record and one fastest clear per
// level, each written whole or not at all, a bad one moved aside.
#pragma once

#include "state/record.h"

#include <string>

constexpr const char* RECORD_SUFFIX = ".record";

// "DIGEST.best.record", or for a level's clear (from 1) "DIGEST.level-N.record":
// at most one best and one per level, so what a pack keeps is capped.
std::string record_file_path(const std::string& folder, const std::string& digest, bool clear,
                             int level);

// Keeps `text`, the record of `claim`, unless the one kept already (read
// under the pack's lock) is as good. A kept file that cannot be read as a
// record of this pack is moved aside and named in note. Returns false with
// error one line when the new record should have been kept and could not
// be (the old one then as it was); kept says whether it was written.
bool keep_record(const std::string& folder, const RecordClaim& claim, const std::string& text,
                 bool& kept, std::string& error, std::string& note);

// Reads the record at path, bounded; on a fault, error is one line naming it.
bool read_record_file(const std::string& path, std::string& text, RecordClaim& claim,
                      std::string& error);
