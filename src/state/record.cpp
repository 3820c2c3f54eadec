/*
 * Writes and reads the four comment lines at the head of a replay record, and decides whether a
 * fresh record takes the place of a kept one. Writer and reader share the prefixes below, so a
 * change to one changes the format for both. weigh_record ties the parts together: it reads the
 * kept text, makes sure that it is a record of the same kind, and only then compares the figures.
 */
#include "state/record.h"

#include "state/progress.h"
#include "state/sha256.h"

#include <string>

namespace {

// The space that ends each prefix is part of it: what follows is taken as the value with no
// trimming.
constexpr const char* RECORD_PACK_PREFIX = "# pack sha256 ";
constexpr const char* RECORD_START_PREFIX = "# start level ";
constexpr const char* RECORD_SCORE_PREFIX = "# claims score ";
constexpr const char* RECORD_CLEAR_PREFIX = "# claims clear in ";
constexpr const char* RECORD_CLEAR_SUFFIX = " frames";
// A level number: far beyond any pack's.
constexpr unsigned long RECORD_LEVEL_MAX = 1000;

bool starts_with(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares as unequal, so it needs no length test.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Decimal without a leading zero, 1 to most (0 when zero_allowed).
bool read_number(const std::string& text, unsigned long most, bool zero_allowed, unsigned long& value)
{
    // stoul would throw on an empty text and accept leading blanks or a sign, so only bare digits
    // get through to it.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos ||
        (text[0] == '0' && text.size() > 1))
        return false;
    value = std::stoul(text);
    return value <= most && (zero_allowed || value > 0);
}

} // namespace

std::string write_record(const RecordClaim& claim, const std::string& script)
{
    std::string text = std::string(RECORD_FIRST_LINE) + "\n" + RECORD_PACK_PREFIX + claim.digest + "\n" +
                       RECORD_START_PREFIX + std::to_string(claim.start_level) + "\n";
    // One claim is written, never both: frames for a clear, otherwise the score. The figures are
    // not checked here, and read_record refuses a 0 for either.
    if (claim.clear)
        text += RECORD_CLEAR_PREFIX + std::to_string(claim.frames) + RECORD_CLEAR_SUFFIX + "\n";
    else
        text += RECORD_SCORE_PREFIX + std::to_string(claim.score) + "\n";
    return text + script;
}

bool read_record(const std::string& text, const std::string& name, RecordClaim& claim,
                 std::string& error)
{
    // Reset first and assigned again only at the end, so after a fault the caller holds an empty
    // claim.
    claim = RecordClaim();
    auto fault = [&](int line, const std::string& message) {
        error = name + ":" + std::to_string(line) + ": " + message;
        return false;
    };
    if (text.size() > RECORD_BYTES_MAX)
        return fault(1, "over " + std::to_string(RECORD_BYTES_MAX) + " bytes");
    std::string lines[RECORD_HEAD_LINES];
    size_t at = 0;
    for (int i = 0; i < RECORD_HEAD_LINES; ++i) {
        const size_t end = text.find('\n', at);
        // With no LF in the whole text, it is either something else or a record cut short. Only a
        // text that is exactly the first line gets the second message, below.
        if (end == std::string::npos && i == 0 && text.substr(at) != RECORD_FIRST_LINE)
            return fault(1, std::string("expected '") + RECORD_FIRST_LINE + "'");
        // The fourth line needs its LF as well, even where the script after it is empty.
        if (end == std::string::npos)
            return fault(i + 1, "the record ends before its comment lines do");
        lines[i] = text.substr(at, end - at);
        at = end + 1;
        // Not a record at all: said before anything else.
        if (i == 0 && lines[0] != RECORD_FIRST_LINE)
            return fault(1, std::string("expected '") + RECORD_FIRST_LINE + "'");
    }
    RecordClaim read;
    // The prefix is tested before the cut, as substr throws when its start lies past the end of a
    // short line.
    if (!starts_with(lines[1], RECORD_PACK_PREFIX) ||
        !is_sha256_hex(lines[1].substr(std::string(RECORD_PACK_PREFIX).size())))
        return fault(2,
                     std::string("expected '") + RECORD_PACK_PREFIX + "' and 64 lower-case hex digits");
    read.digest = lines[1].substr(std::string(RECORD_PACK_PREFIX).size());
    unsigned long number = 0;
    if (!starts_with(lines[2], RECORD_START_PREFIX) ||
        !read_number(lines[2].substr(std::string(RECORD_START_PREFIX).size()), RECORD_LEVEL_MAX, false,
                     number))
        return fault(3, std::string("expected '") + RECORD_START_PREFIX + "' and a level from 1 to " +
                            std::to_string(RECORD_LEVEL_MAX));
    read.start_level = int(number);
    const std::string& claims = lines[3];
    const std::string clear_prefix = RECORD_CLEAR_PREFIX, clear_suffix = RECORD_CLEAR_SUFFIX;
    if (starts_with(claims, RECORD_SCORE_PREFIX)) {
        if (!read_number(claims.substr(std::string(RECORD_SCORE_PREFIX).size()), RECORD_SCORE_MAX, false,
                         number))
            return fault(4, "expected a score from 1 to " + std::to_string(RECORD_SCORE_MAX));
        read.score = int(number);
    } else if (starts_with(claims, clear_prefix) &&
               claims.size() > clear_prefix.size() + clear_suffix.size() &&
               claims.compare(claims.size() - clear_suffix.size(), clear_suffix.size(), clear_suffix) ==
                   0) {
        if (!read_number(claims.substr(clear_prefix.size(),
                                       claims.size() - clear_prefix.size() - clear_suffix.size()),
                         RECORD_FRAMES_MAX, false, number))
            return fault(4, "expected frames from 1 to " + std::to_string(RECORD_FRAMES_MAX));
        read.clear = true;
        read.frames = number;
    } else {
        return fault(4, std::string("expected '") + RECORD_SCORE_PREFIX + "S' or '" +
                            RECORD_CLEAR_PREFIX + "F" + RECORD_CLEAR_SUFFIX + "'");
    }
    claim = read;
    return true;
}

std::string record_claim_text(const RecordClaim& claim)
{
    if (claim.clear)
        return "level " + std::to_string(claim.start_level) + " cleared in " +
               score_with_commas(int(claim.frames)) + " frames";
    return "best score " + score_with_commas(claim.score) + " from level " +
           std::to_string(claim.start_level);
}

bool record_beats(const RecordClaim& fresh, const RecordClaim& kept)
{
    // Strict both ways, so a tie leaves the kept record in place. Only fresh's kind is looked at;
    // weigh_record makes sure beforehand that the two agree.
    return fresh.clear ? fresh.frames < kept.frames : fresh.score > kept.score;
}

RecordKeep weigh_record(const RecordClaim& fresh, bool found, const std::string& kept,
                        const std::string& name, std::string& why)
{
    // Emptied first, so why has words only when the kept record is to be put aside.
    why.clear();
    if (!found)
        return RecordKeep::WRITE;
    RecordClaim old;
    if (!read_record(kept, name, old, why))
        return RecordKeep::ASIDE_THEN_WRITE;
    // The start level must match for clears alone, each being the record of one level. Best scores
    // compete whatever level they began from: 23,400 from level 3 beats 20,000 from level 1.
    if (old.digest != fresh.digest || old.clear != fresh.clear ||
        (fresh.clear && old.start_level != fresh.start_level)) {
        why = name + ": the record is not the one its name says";
        return RecordKeep::ASIDE_THEN_WRITE;
    }
    return record_beats(fresh, old) ? RecordKeep::WRITE : RecordKeep::LEAVE;
}
