/*
 * Gathers polls into runs: record_poll lengthens the open run while the buttons stay the same and
 * writes it out when they change. Whether the Recording holds a file decides where lines go. Until
 * finish_recording, the last run is found only in `open`.
 */
#include "replay/recorder.h"

#include <cerrno>
#include <cstring>

namespace {

void write_line(Recording& rec, const std::string& line)
{
    if (!rec.file) {
        rec.text += line + "\n";
        return;
    }
    // A failed write is only remembered, so recording goes on and finish_recording reports it.
    if (std::fputs(line.c_str(), rec.file) < 0 || std::fputc('\n', rec.file) == EOF ||
        std::fflush(rec.file) != 0)
        rec.failed = true;
}

} // namespace

bool start_recording(Recording& rec, const std::string& path, const std::string& comment,
                     std::string& error)
{
    rec = Recording();
    rec.path = path;
    rec.file = std::fopen(path.c_str(), "w");
    if (!rec.file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    write_line(rec, "# " + comment);
    return true;
}

void start_recording_in_memory(Recording& rec)
{
    rec = Recording();
}

uint32_t keep_nameable(uint8_t buttons[BTN_COUNT])
{
    uint32_t held = 0;
    for (int i = 0; i < BTN_COUNT; ++i)
        if (buttons[i])
            held |= uint32_t(1) << i;
    held &= script_nameable_buttons();
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = uint8_t((held >> i) & 1);
    return held;
}

void record_poll(Recording& rec, uint32_t buttons)
{
    // A run at SCRIPT_COUNT_MAX is closed and the same buttons open a new one, since parse_script
    // refuses a larger count.
    if (rec.open.count > 0 && rec.open.buttons == buttons && rec.open.count < SCRIPT_COUNT_MAX) {
        ++rec.open.count;
        return;
    }
    if (rec.open.count > 0)
        write_line(rec, format_script_run(rec.open));
    rec.open = {1, buttons};
}

bool finish_recording(Recording& rec)
{
    if (rec.open.count > 0)
        write_line(rec, format_script_run(rec.open));
    // With the count back at 0, a second call can't write the run twice.
    rec.open = {0, 0};
    if (!rec.file)
        return !rec.failed;
    if (std::fclose(rec.file) != 0)
        rec.failed = true;
    rec.file = nullptr;
    if (rec.failed)
        std::fprintf(stderr, "velo-replay: cannot write the recording %s\n", rec.path.c_str());
    return !rec.failed;
}
