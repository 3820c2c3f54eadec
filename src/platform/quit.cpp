#include "platform/quit.h"

#include "platform/sound.h"
#include "platform/target.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t quit_signal = 0;

void note_quit_signal(int)
{
    quit_signal = 1;
}

bool (*close_decider)() = nullptr;
bool close_deferred = false;

// SDL calls this as events arrive, on the thread that pumps them.
int filter_close(const SDL_Event* event)
{
    if (event->type != SDL_QUIT || !close_decider || close_decider())
        return 1;
    close_deferred = true;
    return 0;
}

} // namespace

void catch_quit_signals()
{
    // Installed before SDL starts, which then leaves them in place.
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quit_signalled()
{
    return quit_signal != 0;
}

void end_program_cleanly()
{
    // Once paused, the mixer's callback is not running and never runs
    // again: nothing can be mixed from what goes with the process.
    stop_audio();
    // The screen goes back to the desktop as it was (out of full screen).
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fflush(stdout);
    std::fflush(stderr);
    // exit() would run the destructors of what is still loaded; nothing
    // needs them, and the game's state is never saved. Closing the audio
    // device would only wait for its thread to wake.
    _exit(0);
}

void take_window_close(bool (*decide)())
{
    close_decider = decide;
    filter_events(filter_close);
}

bool close_left_to_caller()
{
    return close_deferred;
}
