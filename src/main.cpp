// velo: the game, on the handheld or a desktop.
#include "platform/device.h"
#include "platform/startup.h"

int main()
{
    return run_program(DEVICE_EDGES);
}
