// The page keeps a kept pack's progress and records of play as velo-packs
// keeps them, through the programs' own readers and writers and the one
// play of a pack (game/pack_session.h), so the two cannot disagree. The
// page holds the texts in the browser's store: it hands those of the pack
// in before a play, and is handed each one to keep as the play goes; these
// calls merge and weigh them against what it holds.
#include "page_keeping.h"

#include "game/pack_session.h"
#include "replay/json.h"
#include "state/progress.h"
#include "state/record.h"
#include "state/sha256.h"

#include <emscripten.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The last answer, kept until the next call.
std::string answer;

// What the page handed in of the pack about to be played, and what the
// play has kept since: the play's own copy of the browser's.
struct PageKept {
    std::string path;
    std::string progress;
    // By the store's key: "best" or "level-N".
    std::map<std::string, std::string> records;
};

PageKept kept;

EM_JS(void, hand_progress, (const char* text), {
    if (Module.onKeepProgress)
        Module.onKeepProgress(UTF8ToString(text));
});

EM_JS(void, hand_record, (const char* key, const char* text), {
    if (Module.onKeepRecord)
        Module.onKeepRecord(UTF8ToString(key), UTF8ToString(text));
});

EM_JS(void, tell_line, (const char* line), {
    if (Module.onKeepingLine)
        Module.onKeepingLine(UTF8ToString(line));
});

// The texts the page hands in joined by NUL.
std::vector<std::string> texts_joined(const char* joined, int length)
{
    const std::string all(joined, size_t(length > 0 ? length : 0));
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        texts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

std::string record_key(bool clear, int level)
{
    return clear ? "level-" + std::to_string(level) : "best";
}

// A kept record that cannot be read is put aside by the page when it is
// next written: here the play starts afresh.
void page_load_progress(const std::string& digest, const std::string& path, int levels, PackProgress& p)
{
    std::string error;
    if (kept.progress.empty() || !read_progress(kept.progress, "the kept progress", p, error) ||
        p.digest != digest || p.levels != levels)
        p = fresh_progress(digest, path, levels);
}

void page_save_progress(PackProgress& p)
{
    if (p.reached == 0)
        return;
    kept.progress = write_progress(p);
    hand_progress(kept.progress.c_str());
}

void page_keep_record(const RecordClaim& claim, const std::string& text)
{
    const std::string key = record_key(claim.clear, claim.start_level);
    const auto found = kept.records.find(key);
    std::string why;
    if (weigh_record(claim, found != kept.records.end(),
                     found == kept.records.end() ? std::string() : found->second, key,
                     why) == RecordKeep::LEAVE)
        return;
    kept.records[key] = text;
    hand_record(key.c_str(), text.c_str());
}

bool page_find_record(const std::string&, bool clear, int level, std::string& text, std::string& name,
                      std::string& shown)
{
    const std::string key = record_key(clear, level);
    const auto found = kept.records.find(key);
    if (found == kept.records.end()) {
        shown = clear ? "No clear kept yet" : "No best game kept yet";
        return false;
    }
    text = found->second;
    name = clear ? "level " + std::to_string(level) + "'s fastest clear" : "the best game";
    return true;
}

void page_say(const std::string& line)
{
    if (!line.empty())
        tell_line(line.c_str());
}

const PackKeeping PAGE_KEEPING = {page_load_progress, page_save_progress, page_keep_record,
                                  page_find_record,   page_say,           false};

} // namespace

const PackKeeping& page_keeping()
{
    return PAGE_KEEPING;
}

const std::string& page_kept_path()
{
    return kept.path;
}

extern "C" {

// Before a play of a kept pack: where it is kept, for its progress, and
// its progress as the browser holds it ("" for none); its records follow.
EMSCRIPTEN_KEEPALIVE void velo_page_hand_in_progress(const char* path, const char* progress)
{
    kept = PageKept();
    kept.path = path;
    kept.progress = progress;
}

// One of the pack's records as the browser holds it, under its key.
EMSCRIPTEN_KEEPALIVE void velo_page_hand_in_record(const char* key, const char* text)
{
    kept.records[key] = text;
}

// The page is being hidden or left, and may never run again: the game of
// a kept pack under way keeps its progress and records so far, and goes on.
EMSCRIPTEN_KEEPALIVE void velo_page_keep_so_far()
{
    keep_pack_play_so_far();
}

// Whether a record handed out to keep replaces the one the browser holds
// under its key ("" for none), named `name`: {"keep":"write|leave|aside"}
// and, for aside, "why", the line that says why the held one is put aside.
EMSCRIPTEN_KEEPALIVE const char* velo_page_weigh_record(const char* fresh, const char* stored,
                                                        const char* name)
{
    RecordClaim claim;
    std::string error;
    if (!read_record(fresh, "the play's record", claim, error)) {
        answer = "{\"keep\":\"leave\"}";
        return answer.c_str();
    }
    const RecordKeep keep = weigh_record(claim, stored[0] != 0, stored, name, error);
    answer = std::string("{\"keep\":\"") +
             (keep == RecordKeep::WRITE   ? "write"
              : keep == RecordKeep::LEAVE ? "leave"
                                          : "aside") +
             "\"";
    if (keep == RecordKeep::ASIDE_THEN_WRITE) {
        answer += ",\"why\":";
        append_json_string(answer, error);
    }
    answer += "}";
    return answer.c_str();
}

// What the pack lists say of a pack's records, given those the browser
// holds of it, joined by NUL: "best game and 2 clears recorded", or "".
EMSCRIPTEN_KEEPALIVE const char* velo_page_records_line(const char* records, int length)
{
    bool best = false;
    int clears = 0;
    for (const std::string& text : texts_joined(records, length)) {
        RecordClaim claim;
        std::string error;
        if (read_record(text, "record", claim, error)) {
            if (claim.clear)
                ++clears;
            else
                best = true;
        }
    }
    const std::string clear_words = std::to_string(clears) + (clears == 1 ? " clear" : " clears");
    answer = best && clears ? "best game and " + clear_words + " recorded"
             : best         ? "best game recorded"
             : clears       ? clear_words + " recorded"
                            : "";
    return answer.c_str();
}

// The SHA-256 of a pack's bytes: what its progress is known by.
EMSCRIPTEN_KEEPALIVE const char* velo_page_sha256(const char* bytes, int length)
{
    answer = sha256_hex(std::string(bytes, size_t(length > 0 ? length : 0)));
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
    std::vector<PackProgress> read;
    for (const std::string& text : texts_joined(records, length)) {
        PackProgress p;
        std::string error;
        if (read_progress(text, "record", p, error))
            read.push_back(p);
    }
    const std::string digest = sha256_hex(std::string(pack, size_t(pack_length > 0 ? pack_length : 0)));
    answer = progress_line(read, digest, path);
    return answer.c_str();
}

} // extern "C"
