// libFuzzer target: the record reader on any bytes. Besides the
// sanitizers' checks, what it accepts must be written back byte for byte.
#include "record_promises.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string broken = broken_record_promise(std::string(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "read_record broke a promise: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
