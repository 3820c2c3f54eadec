#include "replay/pack_recorder.h"

#include "replay/recorder.h"
#include "state/record.h"

namespace {

Recording recording;

void begin()
{
    start_recording_in_memory(recording);
}

void poll(uint8_t buttons[BTN_COUNT])
{
    const uint32_t held = keep_nameable(buttons);
    // Past the limit the recording is not kept: it need not grow further.
    if (recording.text.size() <= RECORD_BYTES_MAX)
        record_poll(recording, held);
}

std::string script()
{
    std::string text = recording.text;
    if (recording.open.count > 0)
        text += format_script_run(recording.open) + "\n";
    return text;
}

const PlayRecorder PACK_RECORDER = {begin, poll, script};

} // namespace

const PlayRecorder& pack_recorder()
{
    return PACK_RECORDER;
}
