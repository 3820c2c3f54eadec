// What read_progress promises about any input, checked by the fuzz target
// and by the test that replays the committed corpus.
#pragma once

#include "state/progress.h"

#include <string>

// Reads `text` as the record "fuzz"; empty when every promise holds,
// otherwise the one that broke.
inline std::string broken_progress_promise(const std::string& text)
{
    PackProgress p;
    std::string error;
    if (!read_progress(text, "fuzz", p, error)) {
        if (error.rfind("fuzz:", 0) != 0 || error.find('\n') != std::string::npos)
            return "a fault that is not one line naming the place: " + error;
        if (!p.digest.empty() || p.levels != 0)
            return "a refused record left something read";
        return "";
    }
    // The reader is strict: one text for each record.
    if (write_progress(p) != text)
        return "an accepted record written back differs from its text";
    if (p.reached < 1 || p.reached > p.levels || int(p.cleared.size()) != p.levels ||
        cleared_count(p) > p.reached || p.best_score < 0 || p.best_score > PROGRESS_SCORE_MAX)
        return "an accepted record out of its bounds: " + progress_summary(p);
    return "";
}
