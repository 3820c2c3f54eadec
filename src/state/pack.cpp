/*
 * Reads the text pack format strictly, line by line, and writes it back out. read_pack sets up a
 * PackReader, and read_pack_text takes the lines in their fixed order: format line, title, author,
 * licence, level count, then the levels. The take_ functions move the reader on and return false
 * at the first fault, which fault() records both as a message and as data. Context lives in the
 * reader, so part, level and first_row_line have to be set before the line they describe is taken.
 */
#include "state/pack.h"

#include <cstdio>

namespace {

constexpr const char* PACK_CELLS = ".1345678";
constexpr char CELL_PLAYER_START = '7';
constexpr char CELL_GUARD_START = '8';
constexpr char CELL_GOLD = '5';

// Walks the text line by line; every line is checked byte by byte as it is
// taken, so the first fault in the file is the one reported.
struct PackReader {
    // Both are references: the caller's strings must outlive the reader.
    const std::string& text;
    const std::string& name;
    size_t pos = 0; // where the next line starts
    int line = 0;   // the number of the line last taken
    // Still empty after take_line fails when the text simply ended; callers test this so that
    // their own message does not replace a fault already recorded.
    std::string error;
    // What is being read, for the fault as data.
    PackPart part = PACK_PART_FILE;
    int level = 0;
    int first_row_line = 0; // of the level being read; 0 before its map
    PackFault fault;
};

// Returns false in every case, so a caller can return its result directly. Columns count bytes
// from 1, not characters. An empty message_on_map means that message serves for both.
bool fault(PackReader& r, int line, size_t column, const std::string& message,
           const std::string& message_on_map = "")
{
    r.error = r.name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    PackFault& f = r.fault;
    f = PackFault();
    f.line = line;
    f.column = column;
    f.level = r.level;
    f.part = r.part;
    f.message = message;
    f.message_on_map = message_on_map.empty() ? message : message_on_map;
    if (r.part == PACK_PART_CELL && r.first_row_line > 0 && line >= r.first_row_line &&
        line < r.first_row_line + MAP_ROWS) {
        f.row = line - r.first_row_line;
        // A column past the edge is held to the last cell: column 31 of an overlong row gives col
        // 29.
        f.col = int(column < size_t(MAP_COLS) ? column : size_t(MAP_COLS)) - 1;
    } else if (r.part == PACK_PART_CELL) {
        f.part = PACK_PART_LEVEL;
    }
    return false;
}

std::string hex_byte(unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8_length(const std::string& text, size_t i, size_t end)
{
    const unsigned char c = text[i];
    size_t n;
    // These bounds apply to the second byte only; later bytes take the full 0x80 to 0xBF. E0 and
    // F0 raise the floor against overlong forms, ED lowers the ceiling against surrogates, and F4
    // lowers it to stop at U+10FFFF. C0 and C1 could only start overlong forms, so no branch takes
    // them.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    // Comes before the loop, which would otherwise read past end when a sequence is cut short.
    if (end - i < n)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = text[i + k];
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

// Takes the next line, without its LF, into out. Returns false at the end
// of the text (error empty) or on a fault in the line's bytes.
bool take_line(PackReader& r, std::string& out)
{
    if (r.pos >= r.text.size())
        return false;
    // r.line and r.pos change only once the whole line is accepted, so after a failure r.line + 1
    // is still the line that was due.
    const int line = r.line + 1;
    const size_t start = r.pos;
    size_t i = start;
    while (i < r.text.size() && r.text[i] != '\n') {
        const unsigned char c = r.text[i];
        const size_t column = i - start + 1;
        if (column > PACK_LINE_MAX)
            return fault(r, line, column,
                         "line longer than " + std::to_string(PACK_LINE_MAX) + " bytes");
        if (c == '\r')
            return fault(r, line, column, "carriage return (lines end with LF alone)");
        if (c < 0x20 || c == 0x7F)
            return fault(r, line, column, "control character " + hex_byte(c));
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t n = utf8_length(r.text, i, r.text.size());
        if (n == 0)
            return fault(r, line, column, "not UTF-8 (byte " + hex_byte(c) + ")");
        // A character can start within the limit and end beyond it; the fault then points at the
        // first byte over. Were the limit 100, a 3-byte character at column 99 would reach 101.
        if (column + n - 1 > PACK_LINE_MAX)
            return fault(r, line, PACK_LINE_MAX + 1,
                         "line longer than " + std::to_string(PACK_LINE_MAX) + " bytes");
        i += n;
    }
    if (i == r.text.size())
        return fault(r, line, i - start + 1, "the last line has no line end (LF)");
    out.assign(r.text, start, i - start);
    // At the last line's LF this makes pos equal to the text's size, so at_end holds and no extra
    // empty line is seen.
    r.pos = i + 1;
    r.line = line;
    return true;
}

bool at_end(const PackReader& r)
{
    return r.pos >= r.text.size();
}

// The next line begins with prefix; does not take it.
bool next_starts_with(const PackReader& r, const std::string& prefix)
{
    // compare uses only what is left of the text, so a remainder shorter than prefix is just
    // unequal. It throws if pos is past the size, which take_line never lets happen.
    return r.text.compare(r.pos, prefix.size(), prefix) == 0;
}

// "KEY: VALUE" with a value of 1 to PACK_FIELD_MAX bytes, no space at
// either end. `what` names the value in messages.
bool take_field(PackReader& r, PackPart part, const std::string& key, const std::string& what,
                std::string& value)
{
    r.part = part;
    std::string text;
    const std::string prefix = key + ": ";
    if (!take_line(r, text)) {
        if (r.error.empty())
            fault(r, r.line + 1, 1, "the file ends where '" + prefix + "' (" + what + ") is due");
        return false;
    }
    if (text.compare(0, prefix.size(), prefix) != 0)
        return fault(r, r.line, 1, "expected '" + prefix + "' (" + what + ")");
    value = text.substr(prefix.size());
    // The column of the value's first byte: "title: " is 7 bytes, so a title starts at column 8.
    const size_t first = prefix.size() + 1;
    // Has to come first, as front() and back() below need a value that is not empty.
    if (value.empty())
        return fault(r, r.line, first, "empty " + what);
    if (value.size() > PACK_FIELD_MAX)
        return fault(r, r.line, first + PACK_FIELD_MAX,
                     what + " longer than " + std::to_string(PACK_FIELD_MAX) + " bytes");
    if (value.front() == ' ')
        return fault(r, r.line, first, "space at the start of the " + what);
    if (value.back() == ' ')
        return fault(r, r.line, first + value.size() - 1, "space at the end of the " + what);
    return true;
}

// "KEY: N", N a whole number written plainly, from 1 to max.
bool take_count(PackReader& r, PackPart part, const std::string& key, const std::string& what,
                const std::string& range, int max, int& value)
{
    std::string digits;
    if (!take_field(r, part, key, what, digits))
        return false;
    const size_t first = key.size() + 3;
    for (size_t k = 0; k < digits.size(); ++k)
        if (digits[k] < '0' || digits[k] > '9')
            return fault(r, r.line, first + k, "'" + key + ":' takes a whole number");
    if (digits.size() > 1 && digits[0] == '0')
        return fault(r, r.line, first, "a number written with a leading zero");
    // stoi sees six digits at most, so it cannot overflow; a longer number becomes max + 1 and
    // fails the range test. This needs max to stay below 1000000. A lone "0" passes the
    // leading-zero test and is refused by the range.
    value = digits.size() > 6 ? max + 1 : std::stoi(digits);
    if (value < 1 || value > max)
        return fault(r, r.line, first, range + ", not " + digits);
    return true;
}

bool take_level(PackReader& r, int number, int count, PackLevel& level)
{
    r.part = PACK_PART_LEVEL;
    r.level = number;
    r.first_row_line = 0;
    std::string blank;
    if (!take_line(r, blank)) {
        if (r.error.empty())
            fault(r, r.line + 1, 1,
                  "the file ends after " + std::to_string(number - 1) + " of its " +
                      std::to_string(count) + " levels");
        return false;
    }
    if (!blank.empty())
        return fault(r, r.line, 1, "expected a blank line before level " + std::to_string(number));
    if (!take_field(r, PACK_PART_NAME, "level", "level's name", level.name))
        return false;
    const int level_line = r.line;
    // Set before any row is taken, so that a bad byte found inside take_line is also given its row
    // and col.
    r.part = PACK_PART_CELL;
    r.first_row_line = level_line + 1;
    const std::string which = "level " + std::to_string(number) + " ('" + level.name + "')";
    int player_line = 0;
    size_t player_column = 0;
    int guards = 0;
    int gold = 0;
    for (int row = 0; row < MAP_ROWS; ++row) {
        std::string& cells = level.rows[row];
        if (!take_line(r, cells)) {
            if (r.error.empty())
                fault(r, r.line + 1, 1,
                      "the file ends in " + which + " after " + std::to_string(row) + " of its 30 rows");
            return false;
        }
        for (size_t col = 0; col < cells.size(); ++col) {
            const char c = cells[col];
            // Tested ahead of the cell's value, so a 31st cell is reported as one too many
            // whatever it holds.
            if (col == size_t(MAP_COLS))
                return fault(r, r.line, col + 1, "row longer than 30 cells");
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Quotes the whole character, not its first byte, to keep the message valid UTF-8.
                // take_line has already checked the bytes, so n is not 0 here.
                const size_t n = utf8_length(cells, col, cells.size());
                return fault(r, r.line, col + 1,
                             "unknown cell '" + cells.substr(col, n) + "' (cells are . 1 3 4 5 6 7 8)");
            }
            if (std::string(PACK_CELLS).find(c) == std::string::npos)
                return fault(r, r.line, col + 1,
                             std::string("unknown cell '") + c + "' (cells are . 1 3 4 5 6 7 8)");
            if (c == CELL_PLAYER_START) {
                if (player_line != 0)
                    return fault(r, r.line, col + 1,
                                 "a second player start (7) in " + which + "; the first is at line " +
                                     std::to_string(player_line) + ", column " +
                                     std::to_string(player_column),
                                 "a second player start (7) in " + which + "; the first is at column " +
                                     std::to_string(player_column) + ", row " +
                                     std::to_string(player_line - r.first_row_line + 1));
                player_line = r.line;
                player_column = col + 1;
            }
            // More starts than guards is the game's own: each further one
            // moves the last guard on, so the last start counts.
            if (c == CELL_GUARD_START)
                ++guards;
            if (c == CELL_GOLD)
                ++gold;
        }
        // Long rows have failed inside the loop. The column is that of the first lacking cell: 28
        // cells give column 29.
        if (cells.size() < size_t(MAP_COLS))
            return fault(r, r.line, cells.size() + 1,
                         "row of " + std::to_string(cells.size()) + " cells, not 30");
    }
    // The checks below concern the level as a whole, so they point at its "level:" line and not at
    // a cell.
    r.part = PACK_PART_LEVEL;
    if (player_line == 0)
        return fault(r, level_line, 1, which + " has no player start (7)");
    if (guards < GUARD_COUNT)
        return fault(r, level_line, 1,
                     which + " has " + std::to_string(guards) + " guard starts (8), fewer than its " +
                         std::to_string(GUARD_COUNT) + " guards");
    if (gold == 0)
        return fault(r, level_line, 1, which + " has no gold (5)");
    // The LF is left untaken: it is the blank line the next take_level expects. After the last
    // level, read_pack_text reports it as stray.
    if (at_end(r) || r.text[r.pos] == '\n')
        return true;
    if (!next_starts_with(r, "proof:")) {
        std::string stray;
        // Taking the line moves r.line onto it for the message below, and lets a bad byte in it be
        // reported first.
        if (!take_line(r, stray))
            return false;
        return fault(r, r.line, 1, "expected a blank line or 'proof: ' after the 30 rows of " + which);
    }
    int proof_lines = 0;
    // The look-ahead matched "proof:" without a space; take_field wants the space too, so
    // "proof:5" is refused here.
    if (!take_count(r, PACK_PART_PROOF, "proof", "proof's line count",
                    "a proof has 1 to " + std::to_string(PACK_PROOF_LINES_MAX) + " lines",
                    PACK_PROOF_LINES_MAX, proof_lines))
        return false;
    level.proof.resize(proof_lines);
    for (int k = 0; k < proof_lines; ++k) {
        // Only the line's bytes and length are checked, not what it says; an empty line counts as
        // one of the proof's lines.
        if (!take_line(r, level.proof[k])) {
            if (r.error.empty())
                fault(r, r.line + 1, 1,
                      "the file ends in the proof of " + which + " after " + std::to_string(k) +
                          " of its " + std::to_string(proof_lines) + " lines");
            return false;
        }
    }
    return true;
}

// The line and column of byte `offset`, for the size limit's message.
void place_of(const std::string& text, size_t offset, int& line, size_t& column)
{
    line = 1;
    size_t start = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    column = offset - start + 1;
}

bool read_pack_text(PackReader& r, Pack& pack)
{
    // The size is tested before any line is taken. Offset PACK_BYTES_MAX is the first byte over
    // the limit.
    if (r.text.size() > PACK_BYTES_MAX) {
        int line;
        size_t column;
        place_of(r.text, PACK_BYTES_MAX, line, column);
        return fault(r, line, column,
                     "the file goes on past the pack limit of " + std::to_string(PACK_BYTES_MAX) +
                         " bytes here");
    }
    // take_line would return false here without recording an error, so empty text needs its own
    // fault.
    if (r.text.empty())
        return fault(r, 1, 1, "empty file, not a velo pack");
    std::string first;
    if (!take_line(r, first))
        return false;
    const std::string format = PACK_FORMAT_LINE;
    // The part up to and including the first space. A first line that shares it but differs later
    // is reported as another version, not as a foreign file.
    const std::string format_name = format.substr(0, format.find(' ') + 1);
    if (first != format) {
        if (first.compare(0, format_name.size(), format_name) == 0)
            return fault(r, 1, format_name.size() + 1,
                         "pack format version '" + first.substr(format_name.size()) +
                             "', this velo reads '" + format + "'");
        return fault(r, 1, 1, "not a velo pack: the first line is not '" + format + "'");
    }
    int count = 0;
    // The || chain stops at the first failure, so the order of these calls is the order the file's
    // lines must have.
    if (!take_field(r, PACK_PART_TITLE, "title", "title", pack.title) ||
        !take_field(r, PACK_PART_AUTHOR, "author", "author", pack.author) ||
        !take_field(r, PACK_PART_LICENCE, "licence", "licence", pack.licence) ||
        !take_count(r, PACK_PART_LEVEL_COUNT, "levels", "level count",
                    "a pack has 1 to " + std::to_string(PACK_LEVELS_MAX) + " levels", PACK_LEVELS_MAX,
                    count))
        return false;
    pack.levels.resize(count);
    for (int i = 0; i < count; ++i)
        if (!take_level(r, i + 1, count, pack.levels[i]))
            return false;
    // The levels are done, so a fault from here on belongs to the file and not to the last level.
    r.part = PACK_PART_FILE;
    r.level = 0;
    if (!at_end(r)) {
        std::string stray;
        if (!take_line(r, stray))
            return false;
        return fault(r, r.line, 1,
                     "stray line after the last level (the pack has " + std::to_string(count) + ")");
    }
    return true;
}

} // namespace

bool read_pack(const std::string& text, const std::string& name, Pack& pack, std::string& error,
               PackFault& fault)
{
    PackReader r{text, name, 0, 0, "", PACK_PART_FILE, 0, 0, PackFault()};
    // Filled apart from pack, so the caller gets a complete pack or an empty one, never a
    // half-read one.
    Pack read;
    if (!read_pack_text(r, read)) {
        error = r.error;
        fault = r.fault;
        pack = Pack();
        return false;
    }
    // Success clears fault but leaves error as it was, so go by the return value and not by error.
    fault = PackFault();
    pack = std::move(read);
    return true;
}

bool read_pack(const std::string& text, const std::string& name, Pack& pack, std::string& error)
{
    PackFault fault;
    return read_pack(text, name, pack, error, fault);
}

// Checks nothing: a value read_pack would refuse, such as an empty title, is written as it stands,
// so the caller must keep to the format's limits.
std::string write_pack(const Pack& pack)
{
    std::string out;
    out += std::string(PACK_FORMAT_LINE) + "\n";
    out += "title: " + pack.title + "\n";
    out += "author: " + pack.author + "\n";
    out += "licence: " + pack.licence + "\n";
    out += "levels: " + std::to_string(pack.levels.size()) + "\n";
    for (const PackLevel& level : pack.levels) {
        // The leading newline makes the blank line that take_level expects before each level, and
        // leaves none after the last.
        out += "\nlevel: " + level.name + "\n";
        for (const std::string& row : level.rows)
            out += row + "\n";
        // An empty proof gets no line at all, since take_count refuses a count of 0.
        if (level.proof.empty())
            continue;
        out += "proof: " + std::to_string(level.proof.size()) + "\n";
        for (const std::string& line : level.proof)
            out += line + "\n";
    }
    return out;
}
