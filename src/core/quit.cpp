/*
 * Signals and the window's close set one shared flag that nothing here clears, so once asked,
 * quit_requested stays true.
 */
#include "core/quit.h"

#include <csignal>

namespace {

// A type a signal handler may write.
volatile std::sig_atomic_t quit_asked = 0;

void note_quit_signal(int)
{
    quit_asked = 1;
}

} // namespace

void catch_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void note_window_closed()
{
    quit_asked = 1;
}

bool quit_requested()
{
    return quit_asked != 0;
}
