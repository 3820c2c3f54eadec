/*
 * Counts frame records to cut a trace into stretches, then hashes the whole text and each stretch
 * into one pin. A stretch's place in the vector alone gives the frame range its line names.
 */
#include "replay/digests.h"

#include "state/sha256.h"

std::vector<TraceStretch> cut_into_stretches(const std::string& trace)
{
    std::vector<TraceStretch> stretches;
    int frames = 0;
    int number = 0;
    for (size_t start = 0; start < trace.size();) {
        size_t end = trace.find('\n', start);
        if (end == std::string::npos)
            end = trace.size();
        // A frame's own line is placed before it is counted: with 99 frames seen, the 100th still
        // gets k = 0, and the line after it 100 / 100 = 1.
        const size_t k = size_t(frames / DIGEST_STRETCH_FRAMES);
        ++number;
        if (stretches.size() <= k) {
            stretches.resize(k + 1);
            stretches[k].first_line = number;
        }
        stretches[k].last_line = number;
        // A last line without a newline gains one here, though the whole trace's digest is of the
        // bytes as given.
        stretches[k].text.append(trace, start, end - start).push_back('\n');
        if (trace.compare(start, 13, "{\"ev\":\"frame\"") == 0)
            ++frames;
        start = end + 1;
    }
    return stretches;
}

std::string stretch_pin_line(size_t k, const TraceStretch& stretch)
{
    return "frames " + std::to_string(k * DIGEST_STRETCH_FRAMES + 1) + "-" +
           std::to_string((k + 1) * DIGEST_STRETCH_FRAMES) + " " + sha256_hex(stretch.text);
}

std::string trace_pin(const std::string& trace)
{
    std::string pin = sha256_hex(trace) + "\n";
    const std::vector<TraceStretch> stretches = cut_into_stretches(trace);
    for (size_t k = 0; k < stretches.size(); ++k)
        pin += stretch_pin_line(k, stretches[k]) + "\n";
    return pin;
}
