// The fuzz targets' committed corpora, replayed in every build: inputs that
// once found a fault, or cover a path, keep doing so without clang.
#include "../fuzz/pack_promises.h"
#include "../fuzz/script_promises.h"
#include "../fuzz/text_input.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sorted, because directory iteration has no set order and failures should come in the same
// sequence on each run. A missing folder throws from the iterator.
std::vector<fs::path> corpus(const char* target)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(VELO_SOURCE_DIR) / "fuzz" / "corpus" / target))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(robustness_fuzz_corpus, script_parser_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("script");
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_EQ(broken_script_promise(read_file(f)), "") << f.filename();
}

TEST(robustness_fuzz_corpus, draw_text_stays_in_bounds_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("text");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) {
        // No result is compared here, so the scoped trace is what names the input if an
        // expectation fails inside the calls.
        SCOPED_TRACE(f.filename().string());
        // The string must outlive the decoding, which gets a bare pointer into it; the separate
        // length lets zero bytes count as input.
        const std::string bytes = read_file(f);
        draw_fuzz_text(decode_fuzz_text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
}

TEST(robustness_fuzz_corpus, pack_reader_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("pack");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_EQ(broken_pack_promise(read_file(f)), "") << f.filename();
}
