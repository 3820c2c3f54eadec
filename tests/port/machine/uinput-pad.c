/* A handheld's built-in pad made with uinput: the buttons and sticks such
 * pads report (face buttons, shoulders, triggers, Select, Start, the menu
 * button, stick clicks and the D-pad as buttons), on the host bus as the
 * built-in ones are.
 *
 *   uinput-pad FILE
 * makes the pad, then once FILE exists holds Start down until it is ended. */
#include <fcntl.h>
#include <linux/uinput.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const int PAD_BUTTONS[] = {
    BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_TL2, BTN_TR2,
    BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR,
    BTN_DPAD_UP, BTN_DPAD_DOWN, BTN_DPAD_LEFT, BTN_DPAD_RIGHT,
};
static const int PAD_AXES[] = {ABS_X, ABS_Y, ABS_RX, ABS_RY};

static volatile sig_atomic_t pad_ended;

static void end_pad(int signal_number)
{
    (void)signal_number;
    pad_ended = 1;
}

static int send_event(int fd, int type, int code, int value)
{
    struct input_event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.code = code;
    event.value = value;
    return write(fd, &event, sizeof event) == (ssize_t)sizeof event ? 0 : -1;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: uinput-pad FILE\n");
        return 2;
    }
    int fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        perror("uinput-pad: /dev/uinput");
        return 1;
    }
    ioctl(fd, UI_SET_EVBIT, EV_KEY);
    ioctl(fd, UI_SET_EVBIT, EV_ABS);
    for (size_t i = 0; i < sizeof PAD_BUTTONS / sizeof PAD_BUTTONS[0]; i++)
        ioctl(fd, UI_SET_KEYBIT, PAD_BUTTONS[i]);
    struct uinput_user_dev dev;
    memset(&dev, 0, sizeof dev);
    snprintf(dev.name, sizeof dev.name, "Handheld built-in pad");
    dev.id.bustype = BUS_HOST;
    dev.id.vendor = 0x0001;
    dev.id.product = 0x0001;
    dev.id.version = 0x0100;
    for (size_t i = 0; i < sizeof PAD_AXES / sizeof PAD_AXES[0]; i++) {
        ioctl(fd, UI_SET_ABSBIT, PAD_AXES[i]);
        dev.absmin[PAD_AXES[i]] = -1800;
        dev.absmax[PAD_AXES[i]] = 1800;
        dev.absflat[PAD_AXES[i]] = 16;
    }
    if (write(fd, &dev, sizeof dev) != (ssize_t)sizeof dev || ioctl(fd, UI_DEV_CREATE) < 0) {
        perror("uinput-pad: cannot make the pad");
        return 1;
    }
    signal(SIGTERM, end_pad);
    signal(SIGINT, end_pad);
    printf("uinput-pad: made\n");
    fflush(stdout);
    struct stat seen;
    while (!pad_ended && stat(argv[1], &seen) != 0)
        usleep(100000);
    if (!pad_ended) {
        if (send_event(fd, EV_KEY, BTN_START, 1) < 0 || send_event(fd, EV_SYN, SYN_REPORT, 0) < 0) {
            perror("uinput-pad: cannot press Start");
            return 1;
        }
        printf("uinput-pad: Start held\n");
        fflush(stdout);
    }
    while (!pad_ended)
        usleep(100000);
    ioctl(fd, UI_DEV_DESTROY);
    close(fd);
    return 0;
}
