// The editor page's packs through the game's own writer and reader: the
// page hands over what it edits, and gets back the pack's file, or its
// fault as data to show at its place; and the reader's limits, so the page
// copies none of them.
#include "replay/json.h"
#include "state/pack.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A link's data, base64 of a deflated pack within the file limit, stays
// far below this; the link reader (pack-link.js) refuses longer ones.
constexpr size_t PAGE_LINK_FRAGMENT_CHARS_MAX = 2 * PACK_BYTES_MAX;

// The last answer, kept until the next call.
std::string answer;

const char* part_name(PackPart part)
{
    switch (part) {
    case PACK_PART_FILE: return "file";
    case PACK_PART_TITLE: return "title";
    case PACK_PART_AUTHOR: return "author";
    case PACK_PART_LICENCE: return "licence";
    case PACK_PART_LEVEL_COUNT: return "levels";
    case PACK_PART_LEVEL: return "level";
    case PACK_PART_NAME: return "name";
    case PACK_PART_CELL: return "cell";
    case PACK_PART_PROOF: return "proof";
    }
    return "file";
}

// The page's pack as it sends it: strings, each its byte length (4 bytes,
// little-endian) then its UTF-8, and counts as 4-byte numbers alike.
struct PageData {
    const unsigned char* bytes;
    size_t length;
    size_t at = 0;
};

bool take_number(PageData& d, uint32_t& value)
{
    if (d.length - d.at < 4)
        return false;
    value = uint32_t(d.bytes[d.at]) | uint32_t(d.bytes[d.at + 1]) << 8 |
            uint32_t(d.bytes[d.at + 2]) << 16 | uint32_t(d.bytes[d.at + 3]) << 24;
    d.at += 4;
    return true;
}

bool take_string(PageData& d, std::string& text)
{
    uint32_t size;
    if (!take_number(d, size) || d.length - d.at < size)
        return false;
    text.assign(reinterpret_cast<const char*>(d.bytes + d.at), size);
    d.at += size;
    return true;
}

// Title, author, licence, the level count; then each level's name, its
// MAP_ROWS rows, its proof's line count and lines.
bool take_pack(PageData& d, Pack& pack)
{
    uint32_t levels;
    if (!take_string(d, pack.title) || !take_string(d, pack.author) || !take_string(d, pack.licence) ||
        !take_number(d, levels) || levels > d.length)
        return false;
    pack.levels.resize(levels);
    for (PackLevel& level : pack.levels) {
        uint32_t lines;
        if (!take_string(d, level.name))
            return false;
        for (std::string& row : level.rows)
            if (!take_string(d, row))
                return false;
        if (!take_number(d, lines) || lines > d.length)
            return false;
        level.proof.resize(lines);
        for (std::string& line : level.proof)
            if (!take_string(d, line))
                return false;
    }
    return d.at == d.length;
}

void json_fault(std::string& out, const std::string& error, const PackFault& fault)
{
    out += "{\"ok\":false,\"error\":";
    append_json_string(out, error);
    out += ",\"fault\":{\"level\":" + std::to_string(fault.level) +
           ",\"line\":" + std::to_string(fault.line) + ",\"column\":" + std::to_string(fault.column) +
           ",\"part\":\"" + part_name(fault.part) + "\",\"row\":" + std::to_string(fault.row) +
           ",\"col\":" + std::to_string(fault.col) + ",\"message\":";
    append_json_string(out, fault.message);
    out += ",\"message_on_map\":";
    append_json_string(out, fault.message_on_map);
    out += "}}";
}

} // namespace

extern "C" {

// Writes the page's pack (bytes as PageData) as its file, then reads that
// as the programs will. Answers {"ok":true,"text":…} or {"ok":false,
// "error":"NAME:LINE:COLUMN: what","fault":{"level","line","column",
// "part","row","col","message","message_on_map"}}, the fault's place in
// the file written.
EMSCRIPTEN_KEEPALIVE const char* velo_page_write_pack(const unsigned char* bytes, int length,
                                                      const char* name)
{
    Pack pack;
    PageData data{bytes, length > 0 ? size_t(length) : 0};
    answer.clear();
    if (!take_pack(data, pack)) {
        // The page's own mistake, never a player's.
        answer = "{\"ok\":false,\"error\":\"the page sent a pack the writer cannot take\"}";
        return answer.c_str();
    }
    const std::string text = write_pack(pack);
    Pack read;
    std::string error;
    PackFault fault;
    if (!read_pack(text, name, read, error, fault)) {
        json_fault(answer, error, fault);
        return answer.c_str();
    }
    answer = "{\"ok\":true,\"text\":";
    append_json_string(answer, text);
    answer += "}";
    return answer.c_str();
}

// The reader's limits, for the page to hold to before it asks.
EMSCRIPTEN_KEEPALIVE const char* velo_page_pack_limits()
{
    answer = "{\"bytes_max\":" + std::to_string(PACK_BYTES_MAX) +
             ",\"levels_max\":" + std::to_string(PACK_LEVELS_MAX) +
             ",\"line_max\":" + std::to_string(PACK_LINE_MAX) +
             ",\"field_max\":" + std::to_string(PACK_FIELD_MAX) +
             ",\"proof_lines_max\":" + std::to_string(PACK_PROOF_LINES_MAX) +
             ",\"link_fragment_chars_max\":" + std::to_string(PAGE_LINK_FRAGMENT_CHARS_MAX) +
             ",\"rows\":" + std::to_string(MAP_ROWS) + ",\"cols\":" + std::to_string(MAP_COLS) + "}";
    return answer.c_str();
}

} // extern "C"
