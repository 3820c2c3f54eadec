// velo: the game, on the handheld or a desktop.
#include "game/program.h"
#include "platform/device.h"

int main()
{
    return run_program(DEVICE_EDGES);
}
