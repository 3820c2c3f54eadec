// What read_record promises about any input, checked by the fuzz target
// and by the test that replays the committed corpus.
#pragma once

#include "replay/script.h"
#include "state/record.h"

#include <string>
#include <vector>

// Reads `text` as the record "fuzz", then its script as velo-replay
// --confirm does; empty when every promise holds, otherwise the one that
// broke.
inline std::string broken_record_promise(const std::string& text)
{
    RecordClaim claim;
    std::string error;
    if (!read_record(text, "fuzz", claim, error)) {
        if (error.rfind("fuzz:", 0) != 0 || error.find('\n') != std::string::npos)
            return "a fault that is not one line naming the place: " + error;
        if (!claim.digest.empty() || claim.start_level != 0)
            return "a refused record left something read";
        return "";
    }
    if (claim.start_level < 1 || (claim.clear ? claim.frames < 1 || claim.frames > RECORD_FRAMES_MAX
                                              : claim.score < 1 || claim.score > RECORD_SCORE_MAX))
        return "an accepted record out of its bounds: " + record_claim_text(claim);
    // The head is strict: one text for each claim.
    size_t head = 0;
    for (int i = 0; i < RECORD_HEAD_LINES; ++i)
        head = text.find('\n', head) + 1;
    if (write_record(claim, text.substr(head)) != text)
        return "an accepted record written back differs from its text";
    std::vector<ScriptRun> runs;
    if (!parse_script(text, "fuzz", runs, error) &&
        (error.rfind("fuzz:", 0) != 0 || error.find('\n') != std::string::npos))
        return "a script fault that is not one line naming the place: " + error;
    return "";
}
