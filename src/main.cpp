// velo: the game, on the GP2X or a desktop.
#include "game/program.h"
#include "platform/device.h"
#include "platform/quit.h"
#include "platform/startup.h"

int main()
{
    catch_quit_signals();
    // Comes back once the window was closed or a quit signal came.
    const int status = run_program(DEVICE_EDGES);
    if (status == 0)
        shut_down_platform();
    return status;
}
