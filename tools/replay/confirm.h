// velo-replay --confirm PACK RECORD: a record of play replayed in process,
// and whether its recording reaches what it claims.
#pragma once

#include <string>

// Exit statuses: 0 confirmed, 1 refused (the recording does not reach its
// claim), 2 bad input, 3 the run could not be made.
constexpr int CONFIRM_REFUSED = 1;
constexpr int CONFIRM_BAD_INPUT = 2;
constexpr int CONFIRM_COULD_NOT_RUN = 3;

// Prints one line on standard output when confirmed, one on stderr when not.
int run_confirm(const std::string& pack_file, const std::string& record_file,
                const std::string& data_dir);
