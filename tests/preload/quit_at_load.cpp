// Preloaded into the real game by a test: raises SIGTERM from a library's
// start-up code, before the program's main, as a launcher's SIGTERM may
// come while the SDL libraries load.
#include <csignal>

__attribute__((constructor)) static void raise_quit_signal_at_load()
{
    std::raise(SIGTERM);
}
