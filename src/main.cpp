// velo: the game, on the GP2X or a desktop.
#include "game/program.h"
#include "platform/device.h"
#include "platform/quit.h"

int main()
{
    catch_quit_signals();
    return run_program(DEVICE_EDGES);
}
