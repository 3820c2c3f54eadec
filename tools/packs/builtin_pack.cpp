// velo-builtin-pack: writes the six built-in levels as a pack, to FILE or to
// standard output. packs/velo.pack is its output, kept in the repository:
//   build-test/velo-builtin-pack packs/velo.pack
#include "state/levels.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: velo-builtin-pack [FILE]\n");
        return 2;
    }
    const std::string text = write_pack(built_in_pack());
    std::FILE* out = argc == 2 ? std::fopen(argv[1], "wb") : stdout;
    if (!out) {
        std::fprintf(stderr, "velo-builtin-pack: cannot write %s\n", argv[1]);
        return 1;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fflush(out) == 0 && written;
    if (out != stdout)
        written = std::fclose(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "velo-builtin-pack: cannot write %s\n", argc == 2 ? argv[1] : "the pack");
        return 1;
    }
    return 0;
}
