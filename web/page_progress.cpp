// The page keeps a kept pack's progress as velo-packs keeps it, through
// the programs' own reader and writer, so the two cannot disagree: the
// page holds the text and hands it in; these calls note, merge and read.
#include "replay/json.h"
#include "state/progress.h"
#include "state/sha256.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

// The last answer, kept until the next call.
std::string answer;

} // namespace

extern "C" {

// The SHA-256 of a pack's bytes: what its progress is known by.
EMSCRIPTEN_KEEPALIVE const char* velo_page_sha256(const char* bytes, int length)
{
    answer = sha256_hex(std::string(bytes, size_t(length > 0 ? length : 0)));
    return answer.c_str();
}

// Notes what a play did, as velo-packs does at each frame: every step of
// the level index from `level_seen` to `level_index` is a level cleared.
// `kept` is this play's record so far ("" for none). Answers
// {"text":…,"changed":bool}, changed when a level was reached or cleared.
EMSCRIPTEN_KEEPALIVE const char* velo_page_note_progress(const char* kept, const char* digest,
                                                         const char* path, int levels, int level_seen,
                                                         int level_index, int score)
{
    PackProgress p;
    std::string error;
    if (!read_progress(kept, "play", p, error) || p.digest != digest || p.levels != levels)
        p = fresh_progress(digest, path, levels);
    bool changed = false;
    for (; level_seen < level_index; ++level_seen)
        changed = note_level_cleared(p, level_seen) || changed;
    changed = note_level_reached(p, level_index) || changed;
    note_score(p, score);
    answer = "{\"text\":";
    append_json_string(answer, p.reached > 0 ? write_progress(p) : "");
    answer += std::string(",\"changed\":") + (changed ? "true" : "false") + "}";
    return answer.c_str();
}

// The record kept in the browser (`stored`, "" for none) and this play's
// as one, nothing either gained lost. Answers {"text":…} or, for a stored
// record that cannot be read or is another pack's, {"text":…,"error":…}
// with the play's own text: the page keeps the bad one aside.
EMSCRIPTEN_KEEPALIVE const char* velo_page_merge_progress(const char* stored, const char* ours,
                                                          const char* name)
{
    PackProgress into, other;
    std::string error;
    if (!read_progress(ours, "play", into, error)) {
        answer = "{\"text\":\"\",\"error\":";
        append_json_string(answer, error);
        answer += "}";
        return answer.c_str();
    }
    std::string fault;
    if (stored[0]) {
        if (!read_progress(stored, name, other, error))
            fault = error;
        else if (other.digest != into.digest || other.levels != into.levels)
            fault = std::string(name) + ": the record is of another pack";
        else
            merge_progress(into, other);
    }
    answer = "{\"text\":";
    append_json_string(answer, write_progress(into));
    if (!fault.empty()) {
        answer += ",\"error\":";
        append_json_string(answer, fault);
    }
    answer += "}";
    return answer.c_str();
}

// What the page's pack lists say of the pack at `path` (its text
// `pack`), given every record kept, each ending in LF and all joined by
// NUL: "3 of 6 reached, 2 cleared, best 1,200", "Changed since last
// played" or "Not played yet". Records that cannot be read count for none.
EMSCRIPTEN_KEEPALIVE const char* velo_page_progress_line(const char* records, int length,
                                                         const char* pack, int pack_length,
                                                         const char* path)
{
    const std::string all(records, size_t(length > 0 ? length : 0));
    std::vector<PackProgress> read;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        PackProgress p;
        std::string error;
        if (read_progress(all.substr(start, end - start), "record", p, error))
            read.push_back(p);
        start = end + 1;
    }
    const std::string digest = sha256_hex(std::string(pack, size_t(pack_length > 0 ? pack_length : 0)));
    answer = progress_line(read, digest, path);
    return answer.c_str();
}

} // extern "C"
