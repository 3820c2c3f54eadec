// libFuzzer target: draw_text with any bytes at any position, from font
// sheets of the right size, too small, larger, or missing.
#include "text_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    draw_fuzz_text(decode_fuzz_text(data, size));
    return 0;
}
