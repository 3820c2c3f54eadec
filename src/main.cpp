// velo: the game, on the GP2X or a desktop.
#include "game/program.h"
#include "platform/device.h"
#include "core/quit.h"
#include "platform/startup.h"

#ifdef __ELF__
// A launcher's SIGTERM may come at any moment, also while the libraries
// start before main: the SDL 1.2 compatibility library loads SDL 2 and all
// it needs there. The loader runs this before any library's start-up code.
static void catch_quit_signals_at_start(int, char**, char**)
{
    catch_quit_signals();
}
__attribute__((section(".preinit_array"),
               used)) static void (*const QUIT_SIGNALS_AT_START)(int, char**,
                                                                 char**) = catch_quit_signals_at_start;
#endif

int main()
{
    // Again for the page, which has no such start.
    catch_quit_signals();
    // Comes back once the window was closed or a quit signal came.
    const int status = run_program(DEVICE_HOOKS);
    if (status == 0)
        shut_down_platform();
    return status;
}
