/*
 * Turns the command line into a ReplayOptions, or into one error message for the first thing found
 * wrong. A single loop reads the arguments in any order, checking each value by itself and
 * gathering plain arguments in a list. Only after the loop are combinations judged, since a
 * conflicting option may stand anywhere. The modes are then tried in a fixed order: help, the two
 * test helpers, --confirm, --verify, and last an ordinary run, which records, watches or replays.
 * On failure the options may be partly filled and are not to be used.
 */
#include "options.h"

#include "replay/random_script.h"

#include <string>

namespace {

// Far beyond any run, and small enough that no count can overflow.
constexpr uint64_t SHOT_FRAME_MAX = 1000000000000000000ull;
// Beyond any pack's levels; the pack read says whether the level is one of its.
constexpr uint64_t START_LEVEL_MAX = 1000000;

// Splits at the first colon after the optional prefix, so the file name may itself hold colons.
// For example, 'poll:12:a:b' gives from 5, a colon at 7, the count 12 and the file 'a:b', while
// '3:x' gives frame 3 and the file 'x'. The shot may be partly filled when this returns false.
bool parse_shot(const std::string& arg, ReplayShot& shot, std::string& error)
{
    const std::string malformed = "bad --shot '" + arg + "': expected N:FILE, poll:N:FILE or end:FILE";
    size_t from = 0;
    shot.at_poll = arg.compare(0, 5, "poll:") == 0;
    if (shot.at_poll)
        from = 5;
    size_t colon = arg.find(':', from);
    // Refuses a missing colon, nothing before it ('poll::x') and nothing after it ('12:').
    if (colon == std::string::npos || colon == from || colon + 1 == arg.size()) {
        error = malformed;
        return false;
    }
    std::string when = arg.substr(from, colon - from);
    shot.file = arg.substr(colon + 1);
    // The end is a moment of its own, not a poll number: 'poll:end:x' skips this branch and fails
    // below at the letter 'e'.
    if (when == "end" && !shot.at_poll) {
        shot.at_end = true;
        shot.frame = 0;
        return true;
    }
    shot.at_end = false;
    uint64_t frame = 0;
    for (char c : when) {
        if (c < '0' || c > '9') {
            error = malformed;
            return false;
        }
        // The count is at most SHOT_FRAME_MAX before each step, so the largest result is 10^19 +
        // 9, which still fits in 64 bits. Leaving the loop once the limit is passed keeps that
        // true however many digits follow.
        frame = frame * 10 + uint64_t(c - '0');
        if (frame > SHOT_FRAME_MAX)
            break;
    }
    // Frames and polls are counted from 1, so 0 is out of range, as is a count that left the loop
    // early.
    if (frame < 1 || frame > SHOT_FRAME_MAX) {
        error = std::string("--shot ") + (shot.at_poll ? "poll" : "frame") + " out of range '" + when +
                "'";
        return false;
    }
    shot.frame = frame;
    return true;
}

// The first option given of those that shape a run's input and output,
// which --verify and --confirm make for themselves.
const char* run_option_given(const ReplayOptions& options)
{
    // The order of these tests, not that of the command line, decides which option is named:
    // '--trace t --watch' reports --watch. Null means that none was given.
    return !options.record_file.empty()  ? "--record"
           : options.watch               ? "--watch"
           : !options.trace_file.empty() ? "--trace"
           : options.no_trace            ? "--no-trace"
           : options.paced               ? "--paced"
           : !options.shots.empty()      ? "--shot"
                                         : nullptr;
}

// --verify plays its own runs: of the rest, only where the game's data is.
bool check_verify(const ReplayOptions& options, std::string& error)
{
    // A --start-level needs no test here: without --pack it has already been refused by
    // parse_command_line, and with --pack it is refused by this line.
    const char* extra = !options.pack_file.empty() ? "--pack (the pack is --verify's)"
                                                   : run_option_given(options);
    if (extra) {
        error = std::string("--verify takes no ") + extra;
        return false;
    }
    // Every plain argument is a script here, so each is looked at; an empty list passes.
    for (const std::string& script : options.verify_scripts)
        if (script.empty() || script == "-") {
            error = "--verify reads its scripts from files, not '" + script + "'";
            return false;
        }
    return true;
}

// A whole number from 0 to `most`, in decimal.
bool parse_whole(const std::string& text, uint64_t most, uint64_t& value)
{
    // Nineteen digits are at most 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so std::stoull cannot throw. Leading zeros count towards the nineteen.
    // Signs and spaces, which std::stoull would accept, are refused by the digit test.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Stored before the range test, so a caller must not use the value when this returns false.
    value = std::stoull(text);
    return value <= most;
}

// The options are touched only once both numbers are good, so random_script being set also means
// that the seed and the polls are valid.
bool parse_random_script(const char* seed, const char* polls, ReplayOptions& options, std::string& error)
{
    uint64_t s = 0, p = 0;
    if (!parse_whole(seed, UINT32_MAX, s)) {
        error = std::string("bad --random-script seed '") + seed + "': expected 0 to " +
                std::to_string(UINT32_MAX);
        return false;
    }
    if (!parse_whole(polls, RANDOM_SCRIPT_POLLS_MAX, p) || p < 1) {
        error = std::string("bad --random-script polls '") + polls + "': expected 1 to " +
                std::to_string(RANDOM_SCRIPT_POLLS_MAX);
        return false;
    }
    options.random_script = true;
    options.random_seed = uint32_t(s);
    options.random_polls = p;
    return true;
}

// The test helpers print what they are asked for and run no game: of the
// rest, --random-script takes only where the repository is.
bool check_helper(const ReplayOptions& options, bool have_verify, std::string& error)
{
    // With both helpers given, --random-script is the one named as refusing the other, which is
    // why its name is chosen first below.
    const bool both = options.random_script && !options.digests_trace.empty();
    const char* name = options.random_script ? "--random-script" : "--digests";
    // The last test differs between the two: --random-script may have --data, but '--digests t
    // --data d' is refused.
    const char* extra = both                                                  ? "--digests"
                        : have_verify                                         ? "--verify"
                        : !options.pack_file.empty()                          ? "--pack"
                        : !options.record_file.empty()                        ? "--record"
                        : options.watch                                       ? "--watch"
                        : !options.trace_file.empty()                         ? "--trace"
                        : options.no_trace                                    ? "--no-trace"
                        : options.paced                                       ? "--paced"
                        : !options.shots.empty()                              ? "--shot"
                        : !options.verify_scripts.empty()                     ? "script"
                        : !options.random_script && !options.data_dir.empty() ? "--data"
                                                                              : nullptr;
    if (extra) {
        error = std::string(name) + " takes no " + extra;
        return false;
    }
    return true;
}

// --confirm plays its record alone: of the rest, only where the game's data is.
bool check_confirm(ReplayOptions& options, bool have_verify, std::string& error)
{
    const char* extra = have_verify                  ? "--verify"
                        : !options.pack_file.empty() ? "--pack (the pack is --confirm's)"
                        : options.start_level != 0   ? "--start-level (the record names it)"
                                                     : run_option_given(options);
    if (extra) {
        error = std::string("--confirm takes no ") + extra;
        return false;
    }
    // The record comes in as the one plain argument, gathered in the same list as scripts. None,
    // two, an empty name or '-' are all refused.
    if (options.verify_scripts.size() != 1 || options.verify_scripts[0].empty() ||
        options.verify_scripts[0] == "-") {
        error = "--confirm takes one record, from a file";
        return false;
    }
    // Moved to where an ordinary run keeps its script, which is where main looks for the record's
    // path.
    options.script = options.verify_scripts[0];
    options.verify_scripts.clear();
    return true;
}

} // namespace

bool parse_command_line(int argc, const char* const argv[], ReplayOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing the caller left in the options survives. Several tests
    // below rely on this, reading an empty string or a zero as an option not given.
    options = ReplayOptions();
    bool have_script = false;
    bool have_data = false;
    bool have_trace = false;
    bool have_record = false;
    bool have_pack = false;
    bool have_verify = false;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone '-' and an empty argument are too short to be options and count as script names.
        // After '--' everything does, even a second '--' or a name that begins with a dash.
        bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
        if (is_option && arg == "--") {
            options_done = true;
            continue;
        }
        // The loop goes on after this, so a fault in a later argument is still reported: '--help
        // --bogus' fails.
        if (is_option && (arg == "--help" || arg == "-h")) {
            options.help = true;
            continue;
        }
        if (is_option && arg == "--no-trace") {
            options.no_trace = true;
            continue;
        }
        if (is_option && arg == "--paced") {
            options.paced = true;
            continue;
        }
        if (is_option && arg == "--watch") {
            options.watch = true;
            continue;
        }
        if (is_option && arg == "--random-script") {
            // random_script is set only by a successful parse, so it also serves as the mark that
            // the option was given.
            if (options.random_script) {
                error = "--random-script given twice";
                return false;
            }
            if (i + 2 >= argc) {
                error = "--random-script needs a seed and a number of polls";
                return false;
            }
            if (!parse_random_script(argv[i + 1], argv[i + 2], options, error))
                return false;
            // Steps over the seed and the polls, which would otherwise be read as script names.
            i += 2;
            continue;
        }
        if (is_option && arg == "--start-level") {
            // Zero stands for not given, which is free to use because a level below 1 is refused
            // just below.
            if (options.start_level != 0) {
                error = "--start-level given twice";
                return false;
            }
            if (i + 1 >= argc || !parse_whole(argv[i + 1], START_LEVEL_MAX, options.start_level) ||
                options.start_level < 1) {
                error = std::string("bad --start-level '") + (i + 1 < argc ? argv[i + 1] : "") +
                        "': expected a level number from 1";
                return false;
            }
            ++i;
            continue;
        }
        if (is_option &&
            (arg == "--data" || arg == "--digests" || arg == "--trace" || arg == "--shot" ||
             arg == "--record" || arg == "--pack" || arg == "--verify" || arg == "--confirm")) {
            // Refusing empty values here is what lets the later checks take an empty file name as
            // an option not given.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is the value whatever it looks like: in '--trace --watch' the
            // trace file is named '--watch'.
            std::string value = argv[++i];
            if (arg == "--data") {
                if (have_data) {
                    error = "--data given twice";
                    return false;
                }
                have_data = true;
                options.data_dir = value;
            } else if (arg == "--pack") {
                if (have_pack) {
                    error = "--pack given twice";
                    return false;
                }
                have_pack = true;
                options.pack_file = value;
            } else if (arg == "--digests") {
                if (!options.digests_trace.empty()) {
                    error = "--digests given twice";
                    return false;
                }
                options.digests_trace = value;
            } else if (arg == "--verify") {
                if (have_verify) {
                    error = "--verify given twice";
                    return false;
                }
                have_verify = true;
                options.verify_pack = value;
            } else if (arg == "--confirm") {
                if (!options.confirm_pack.empty()) {
                    error = "--confirm given twice";
                    return false;
                }
                options.confirm_pack = value;
            } else if (arg == "--record") {
                if (have_record) {
                    error = "--record given twice";
                    return false;
                }
                have_record = true;
                options.record_file = value;
            } else if (arg == "--trace") {
                if (have_trace) {
                    error = "--trace given twice";
                    return false;
                }
                have_trace = true;
                options.trace_file = value;
            } else {
                // Unlike the others, --shot may be repeated; the shots keep the order they were
                // given in.
                ReplayShot shot;
                if (!parse_shot(value, shot, error))
                    return false;
                options.shots.push_back(shot);
            }
            continue;
        }
        if (is_option) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        // Kept until the end: --verify, wherever it stands, takes them all.
        options.verify_scripts.push_back(arg);
    }
    // Help is granted before combinations are judged, so it needs no script and no option
    // conflicts with it.
    if (options.help)
        return true;
    // The level is one of a pack's: the built-in game always starts at its first.
    if (options.start_level != 0 && !have_pack) {
        error = "--start-level takes --pack";
        return false;
    }
    // The helpers come first because they run no game, and the checks for an ordinary run, such as
    // the need for a script, must not reach them.
    if (options.random_script || !options.digests_trace.empty())
        return check_helper(options, have_verify, error);
    if (!options.confirm_pack.empty())
        return check_confirm(options, have_verify, error);
    // The scripts stay in the list for --verify; the code below, for an ordinary run, moves its
    // single one out.
    if (have_verify)
        return check_verify(options, error);
    if (options.verify_scripts.size() > 1) {
        error = "more than one script given ('" + options.verify_scripts[0] + "', '" +
                options.verify_scripts[1] + "')";
        return false;
    }
    have_script = !options.verify_scripts.empty();
    if (have_script)
        options.script = options.verify_scripts[0];
    options.verify_scripts.clear();
    if (have_trace && options.no_trace) {
        error = "--trace and --no-trace together";
        return false;
    }
    // A live session is played once: only its trace can be kept beside the
    // recording. A watched one is for the eyes alone.
    if (have_record) {
        const char* extra = options.watch            ? "--watch"
                            : options.no_trace       ? "--no-trace"
                            : options.paced          ? "--paced"
                            : !options.shots.empty() ? "--shot"
                            : have_script            ? "a script"
                                                     : nullptr;
        if (extra) {
            error = std::string("--record takes no ") + extra;
            return false;
        }
        // The record's name is not empty here, so a --trace that was not given, which leaves an
        // empty name, cannot match it.
        if (options.record_file == options.trace_file) {
            error = "--record and --trace name the same file";
            return false;
        }
        // Returns before the script is asked for: a recording takes its buttons from the player.
        return true;
    }
    if (options.watch) {
        // A watched run still falls through to the script checks below, as it needs something to
        // play.
        const char* extra = have_trace               ? "--trace"
                            : options.no_trace       ? "--no-trace"
                            : options.paced          ? "--paced"
                            : !options.shots.empty() ? "--shot"
                                                     : nullptr;
        if (extra) {
            error = std::string("--watch takes no ") + extra;
            return false;
        }
    }
    if (!have_script) {
        error = "no script given";
        return false;
    }
    // An empty argument counts as a script given, so it passes the test above and has to be caught
    // by its name.
    if (options.script.empty()) {
        error = "empty script name";
        return false;
    }
    return true;
}
