/*
 * Keeps one pack's progress in memory and turns it into the seven-line text of a record and back.
 * A record starts blank, the note functions raise it as play goes on, and merge_progress folds two
 * into one; none of them lowers a value or takes back a cleared mark. Two rules tie the fields
 * together: cleared holds one mark per level, and no mark lies beyond reached. read_progress
 * refuses a text that breaks either, so a change to one field must keep the others in step.
 */
#include "state/progress.h"

#include "state/pack.h"
#include "state/sha256.h"

#include <algorithm>
#include <cstdlib>

PackProgress fresh_progress(const std::string& digest, const std::string& path, int levels)
{
    PackProgress p;
    p.digest = digest;
    p.path = path;
    p.levels = levels;
    // A negative count gives an empty list; cast straight to size_t it would become a huge size.
    p.cleared.assign(size_t(std::max(levels, 0)), false);
    return p;
}

bool note_level_reached(PackProgress& p, int level_index)
{
    // From index to count, capped at the pack's last level: in a pack of 6, index 3 gives 4, while
    // index 6, passed on after the last level is cleared, gives 6 and not 7.
    const int level = std::min(level_index + 1, p.levels);
    if (level <= p.reached)
        return false;
    p.reached = level;
    return true;
}

bool note_level_cleared(PackProgress& p, int level_index)
{
    // The range is tested first, since the mark is then read without a check of its own. This
    // relies on cleared being as long as levels.
    if (level_index < 0 || level_index >= p.levels || p.cleared[size_t(level_index)])
        return false;
    p.cleared[size_t(level_index)] = true;
    // A level cleared is one reached, and so is the next.
    note_level_reached(p, level_index + 1);
    // The new mark is a change in itself, so this holds even where reached did not move, as when
    // an earlier level is cleared late.
    return true;
}

bool note_score(PackProgress& p, int score)
{
    // Clamped before the comparison, so that best_score stays in the range read_progress accepts.
    // A score equal to the best counts as no change.
    score = std::clamp(score, 0, PROGRESS_SCORE_MAX);
    if (score <= p.best_score)
        return false;
    p.best_score = score;
    return true;
}

// Takes the higher of each figure and the union of the marks. Digests are not compared here, so
// the caller must pass two records of the same pack.
void merge_progress(PackProgress& into, const PackProgress& other)
{
    into.reached = std::max(into.reached, other.reached);
    for (size_t i = 0; i < into.cleared.size() && i < other.cleared.size(); ++i)
        if (other.cleared[i])
            into.cleared[i] = true;
    into.best_score = std::max(into.best_score, other.best_score);
}

int cleared_count(const PackProgress& p)
{
    return int(std::count(p.cleared.begin(), p.cleared.end(), true));
}

std::string score_with_commas(int score)
{
    std::string digits = std::to_string(score);
    // Works from the right, so an insertion never shifts a place still to come: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at 0 keeps a comma from the front of 100.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits;
}

std::string progress_summary(const PackProgress& p)
{
    return std::to_string(p.reached) + " of " + std::to_string(p.levels) + " reached, " +
           std::to_string(cleared_count(p)) + " cleared, best " + score_with_commas(p.best_score);
}

std::string progress_line(const std::vector<PackProgress>& records, const std::string& digest,
                          const std::string& path)
{
    bool same_path = false;
    for (const PackProgress& r : records) {
        // A matching digest settles it at once, wherever the pack lies now. A matching path is
        // only remembered, because a later record may still hold the digest.
        if (r.digest == digest)
            return progress_summary(r);
        same_path = same_path || r.path == path;
    }
    return same_path ? "Changed since last played" : "Not played yet";
}

// The order of lines and the single space after each key are what read_progress expects. Values go
// out unchecked: a record with reached still 0, or a path holding a line feed, gives a text that
// the reader refuses.
std::string write_progress(const PackProgress& p)
{
    std::string marks;
    for (bool c : p.cleared)
        marks += c ? '1' : '0';
    return std::string(PROGRESS_FIRST_LINE) + "\n" + "pack " + p.digest + "\n" + "path " + p.path +
           "\n" + "levels " + std::to_string(p.levels) + "\n" + "reached " + std::to_string(p.reached) +
           "\n" + "cleared " + marks + "\n" + "best " + std::to_string(p.best_score) + "\n";
}

namespace {

// A whole number in [low, high], digits only, no leading zero.
bool read_number(const std::string& text, int low, int high, int& out)
{
    // At most seven digits, so atoi cannot overflow an int; the largest bound used here has six.
    if (text.empty() || text.size() > 7 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    out = std::atoi(text.c_str());
    return out >= low && out <= high;
}

bool is_plain_path(const std::string& text)
{
    if (text.empty() || text.size() > PROGRESS_PATH_MAX)
        return false;
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, pass; as signed ones
    // they would be negative and fall below 0x20. Refusing control characters also keeps the path
    // on one line.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

bool read_progress(const std::string& text, const std::string& name, PackProgress& p, std::string& error)
{
    p = PackProgress();
    int line_number = 0;
    // Reports whatever line_number holds at the time, so each step below sets it before it can
    // fail.
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(line_number) + ": " + what;
        p = PackProgress();
        return false;
    };
    if (text.size() > PROGRESS_BYTES_MAX) {
        line_number = 1;
        return fail(std::to_string(text.size()) + " bytes, over the record limit of " +
                    std::to_string(PROGRESS_BYTES_MAX));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Every line needs its LF, the last one too; this is how a record cut off in its last line
        // is noticed. An empty text passes the loop with no lines and fails at the first-line
        // check.
        if (end == std::string::npos) {
            line_number = int(lines.size()) + 1;
            return fail("the last line has no end: the record is cut short");
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    static const char* const keys[] = {"pack", "path", "levels", "reached", "cleared", "best"};
    constexpr int LINES = 1 + int(sizeof keys / sizeof keys[0]);
    line_number = 1;
    if (lines.empty() || lines[0] != PROGRESS_FIRST_LINE)
        return fail(std::string("not a progress record: the first line must be \"") +
                    PROGRESS_FIRST_LINE + "\"");
    std::string values[LINES - 1];
    for (int i = 1; i < LINES; ++i) {
        line_number = i + 1;
        if (size_t(i) >= lines.size())
            return fail(std::string("the record ends before its \"") + keys[i - 1] + "\" line");
        // The space belongs to the key, so a longer word that begins with the same letters does
        // not match.
        const std::string key = std::string(keys[i - 1]) + " ";
        if (lines[size_t(i)].compare(0, key.size(), key) != 0)
            return fail(std::string("expected \"") + keys[i - 1] + " VALUE\"");
        values[i - 1] = lines[size_t(i)].substr(key.size());
    }
    if (lines.size() > size_t(LINES)) {
        line_number = LINES + 1;
        return fail("a line after the last one a record has");
    }
    // Filled aside and handed over only once every line has passed.
    PackProgress r;
    line_number = 2;
    if (!is_sha256_hex(values[0]))
        return fail("the pack's digest must be 64 lower-case hex digits");
    r.digest = values[0];
    line_number = 3;
    if (!is_plain_path(values[1]))
        return fail("the path must be 1 to " + std::to_string(PROGRESS_PATH_MAX) +
                    " bytes without control characters");
    r.path = values[1];
    line_number = 4;
    // Read before reached and cleared, which are both checked against it.
    if (!read_number(values[2], 1, PACK_LEVELS_MAX, r.levels))
        return fail("levels must be 1 to " + std::to_string(PACK_LEVELS_MAX));
    line_number = 5;
    if (!read_number(values[3], 1, r.levels, r.reached))
        return fail("reached must be 1 to the pack's " + std::to_string(r.levels) + " levels");
    line_number = 6;
    const std::string& marks = values[4];
    if (marks.size() != size_t(r.levels) || marks.find_first_not_of("01") != std::string::npos)
        return fail("cleared must be one 0 or 1 for each of the " + std::to_string(r.levels) +
                    " levels");
    for (char c : marks)
        r.cleared.push_back(c == '1');
    // Marks count from 0 and reached from 1, so the search starts at the first level not reached:
    // with reached 3, the marks 11010 fail on the 1 at index 3.
    if (marks.find('1', size_t(r.reached)) != std::string::npos)
        return fail("a level is cleared beyond the furthest reached");
    line_number = 7;
    if (!read_number(values[5], 0, PROGRESS_SCORE_MAX, r.best_score))
        return fail("best must be a score of 0 to " + std::to_string(PROGRESS_SCORE_MAX));
    p = r;
    return true;
}
