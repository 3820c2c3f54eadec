/* A handheld's built-in pad made with uinput: the buttons and sticks such
 * pads report (face buttons, shoulders, triggers, Select, Start, the menu
 * button, stick clicks and the D-pad as buttons), on the host bus as the
 * built-in ones are.
 *
 *   uinput-pad < COMMANDS
 * makes the pad, says "made", then reads lines of button names to hold
 * (SELECT, START, MODE, SOUTH, ...; "-" for none): each line releases what
 * it does not name and presses what it does, and is answered "held LINE".
 * Ends at the end of its input; the pad goes with it. */
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

struct pad_button {
    const char* name;
    int code;
};

static const struct pad_button PAD_BUTTONS[] = {
    {"SOUTH", BTN_SOUTH},
    {"EAST", BTN_EAST},
    {"NORTH", BTN_NORTH},
    {"WEST", BTN_WEST},
    {"TL", BTN_TL},
    {"TR", BTN_TR},
    {"TL2", BTN_TL2},
    {"TR2", BTN_TR2},
    {"SELECT", BTN_SELECT},
    {"START", BTN_START},
    {"MODE", BTN_MODE},
    {"THUMBL", BTN_THUMBL},
    {"THUMBR", BTN_THUMBR},
    {"UP", BTN_DPAD_UP},
    {"DOWN", BTN_DPAD_DOWN},
    {"LEFT", BTN_DPAD_LEFT},
    {"RIGHT", BTN_DPAD_RIGHT},
};
enum {
    BUTTON_COUNT = sizeof PAD_BUTTONS / sizeof PAD_BUTTONS[0]
};
static const int PAD_AXES[] = {ABS_X, ABS_Y, ABS_RX, ABS_RY};

static int send_event(int fd, int type, int code, int value)
{
    struct input_event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.code = code;
    event.value = value;
    return write(fd, &event, sizeof event) == (ssize_t)sizeof event ? 0 : -1;
}

static int make_pad(void)
{
    int fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        perror("uinput-pad: /dev/uinput");
        return -1;
    }
    ioctl(fd, UI_SET_EVBIT, EV_KEY);
    ioctl(fd, UI_SET_EVBIT, EV_ABS);
    for (int i = 0; i < BUTTON_COUNT; i++)
        ioctl(fd, UI_SET_KEYBIT, PAD_BUTTONS[i].code);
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
        close(fd);
        return -1;
    }
    return fd;
}

/* Holds the buttons LINE names, releasing the others: 0, or -1 naming the
 * fault. */
static int hold(int fd, char* line, int held[BUTTON_COUNT])
{
    int wanted[BUTTON_COUNT] = {0};
    for (char* word = strtok(line, " \t\n"); word; word = strtok(NULL, " \t\n")) {
        if (strcmp(word, "-") == 0)
            continue;
        int found = 0;
        for (int i = 0; i < BUTTON_COUNT; i++) {
            if (strcmp(word, PAD_BUTTONS[i].name) == 0) {
                wanted[i] = 1;
                found = 1;
            }
        }
        if (!found) {
            fprintf(stderr, "uinput-pad: no button %s\n", word);
            return -1;
        }
    }
    for (int i = 0; i < BUTTON_COUNT; i++) {
        if (wanted[i] != held[i] && send_event(fd, EV_KEY, PAD_BUTTONS[i].code, wanted[i]) < 0) {
            perror("uinput-pad: cannot send a button");
            return -1;
        }
        held[i] = wanted[i];
    }
    if (send_event(fd, EV_SYN, SYN_REPORT, 0) < 0) {
        perror("uinput-pad: cannot send a report");
        return -1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    (void)argv;
    if (argc != 1) {
        fprintf(stderr, "usage: uinput-pad < COMMANDS\n");
        return 2;
    }
    int fd = make_pad();
    if (fd < 0)
        return 1;
    printf("made\n");
    fflush(stdout);
    int held[BUTTON_COUNT] = {0};
    char line[256];
    int status = 0;
    while (fgets(line, sizeof line, stdin)) {
        char said[sizeof line];
        snprintf(said, sizeof said, "%s", line);
        said[strcspn(said, "\n")] = '\0';
        if (hold(fd, line, held) < 0) {
            status = 1;
            continue;
        }
        printf("held %s\n", said);
        fflush(stdout);
    }
    ioctl(fd, UI_DEV_DESTROY);
    close(fd);
    return status;
}
