// velo-pack-proofs: writes a pack with a proof attached to each level named,
// replacing any it had. packs/velo-proven.pack is made with it:
//   build-test/velo-pack-proofs packs/velo.pack packs/velo-proven.pack
//       1:packs/proofs/level-1.txt 2:packs/proofs/level-2.txt ...
// The result is read back as a pack before it is written, so a proof that
// breaks the format's limits is refused here, not by the pack's readers.
#include "files/pack_file.h"
#include "state/pack.h"

#include <cstdio>
#include <string>

static int fail(const std::string& message)
{
    std::fprintf(stderr, "velo-pack-proofs: %s\n", message.c_str());
    return 1;
}

static bool read_small_file(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    text.clear();
    char chunk[65536];
    size_t got;
    while (text.size() <= PACK_BYTES_MAX && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    const bool ok = !std::ferror(file) && text.size() <= PACK_BYTES_MAX;
    std::fclose(file);
    return ok;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: velo-pack-proofs PACK OUT [LEVEL:SCRIPT]...\n");
        return 2;
    }
    Pack pack;
    std::string error;
    if (!read_pack_file(argv[1], pack, error))
        return fail(error);
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t colon = arg.find(':');
        int level = 0;
        for (size_t k = 0; colon != std::string::npos && k < colon && level <= PACK_LEVELS_MAX; ++k)
            level = arg[k] >= '0' && arg[k] <= '9' ? level * 10 + (arg[k] - '0') : PACK_LEVELS_MAX + 1;
        if (colon == std::string::npos || level < 1 || level > int(pack.levels.size()))
            return fail("bad LEVEL:SCRIPT '" + arg + "'");
        const std::string path = arg.substr(colon + 1);
        std::string text;
        if (!read_small_file(path, text))
            return fail("cannot read " + path);
        std::vector<std::string>& proof = pack.levels[size_t(level - 1)].proof;
        proof.clear();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            proof.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    const std::string out = write_pack(pack);
    Pack again;
    if (!read_pack(out, argv[2], again, error))
        return fail(error);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file)
        return fail(std::string("cannot write ") + argv[2]);
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    written = std::fclose(file) == 0 && written;
    return written ? 0 : fail(std::string("cannot write ") + argv[2]);
}
