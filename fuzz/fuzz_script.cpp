// libFuzzer target: the replay script parser on any bytes. Besides the
// sanitizers' checks, what it returns must keep the parser's promises.
#include "script_promises.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string broken = broken_script_promise(std::string(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "parse_script broke a promise: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
