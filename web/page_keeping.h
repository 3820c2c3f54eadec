// The page's keeping of a kept pack's progress and records, for its play
// of the pack (page.cpp): what the page handed in before it.
#pragma once

#include <string>

struct PackKeeping;

const PackKeeping& page_keeping();
// Where the pack is kept, as its progress names it.
const std::string& page_kept_path();
