/*
 * Ties a run to its pack by a digest, written into the trace and into a recording's comment line.
 * One prefix constant both writes that comment line and finds it again, so the two functions must
 * go on sharing it.
 */
#include "replay/pack_run.h"

#include "files/pack_file.h"
#include "state/sha256.h"

#include <cstddef>

namespace {

constexpr const char* PACK_SCRIPT_PREFIX = "# pack sha256 ";
constexpr size_t SHA256_HEX_DIGITS = 64;

std::string short_digest(const std::string& sha256)
{
    return sha256.substr(0, 12) + "…";
}

} // namespace

bool load_run_pack(const std::string& path, RunPack& run_pack, std::string& error)
{
    // Emptied first, so a failed read leaves no pack or digest from an earlier call.
    run_pack = RunPack();
    Pack pack;
    if (!read_pack_file(path, pack, error))
        return false;
    // The digest names the bytes read, so the text is written again here:
    // an accepted pack writes back as the very bytes of its file.
    run_pack.sha256 = sha256_hex(write_pack(pack));
    run_pack.pack = std::move(pack);
    return true;
}

std::string pack_record(const RunPack& run_pack)
{
    return "{\"ev\":\"pack\",\"sha256\":\"" + run_pack.sha256 +
           "\",\"levels\":" + std::to_string(run_pack.pack.levels.size()) + "}\n";
}

std::string pack_script_line(const std::string& sha256)
{
    return PACK_SCRIPT_PREFIX + sha256;
}

bool script_fits_pack(const std::string& script_text, const std::string& script_name,
                      const std::string& sha256, std::string& error)
{
    const std::string prefix = PACK_SCRIPT_PREFIX;
    size_t start = 0;
    while (start < script_text.size()) {
        size_t end = script_text.find('\n', start);
        if (end == std::string::npos)
            end = script_text.size();
        const std::string line = script_text.substr(start, end - start);
        start = end + 1;
        // Only a line of exactly 14 + 64 = 78 bytes names a pack; with a trailing carriage return
        // it is passed over as any other comment.
        if (line.compare(0, prefix.size(), prefix) != 0 ||
            line.size() != prefix.size() + SHA256_HEX_DIGITS)
            continue;
        // The first such line decides. An empty sha256 can't equal 64 characters, so a script that
        // names a pack is refused on the built-in levels.
        const std::string named = line.substr(prefix.size());
        if (named == sha256)
            return true;
        error = "velo-replay: " + script_name + " was recorded on pack " + short_digest(named) +
                (sha256.empty() ? ", not on the built-in levels: give that pack with --pack"
                                : ", not on this one (" + short_digest(sha256) + ")");
        return false;
    }
    return true;
}
