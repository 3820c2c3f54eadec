// The browser's buttons: keys by their place on the keyboard, and every
// connected pad, in the browser's standard layout or, for a pad the
// browser cannot map, in the raw order a desktop reads such a pad by. The
// page's script library keeps what is held between polls.
#include "platform/raw_pad.h"
#include "platform/target.h"

#include <emscripten.h>

#include <cstring>
#include <iterator>

extern "C" {
int velo_web_key_held(const char* code);
int velo_web_pads();
int velo_web_pad_is_standard(int pad);
int velo_web_pad_button(int pad, int index);
double velo_web_pad_axis(int pad, int index);
unsigned velo_web_flips();
void velo_web_polled(const uint8_t* buttons, int count);
}

namespace {

struct WebKeyBinding {
    const char* code;
    int button;
};

// By place, not by character: the main row's + and - give other key codes
// than SDL's in some browsers, and any layout's = key is the + key here.
constexpr WebKeyBinding WEB_KEY_BINDINGS[] = {
    {"ArrowUp", BTN_UP},       {"ArrowDown", BTN_DOWN},       {"ArrowLeft", BTN_LEFT},
    {"ArrowRight", BTN_RIGHT}, {"KeyZ", BTN_A},               {"KeyX", BTN_B},
    {"Enter", BTN_START},      {"NumpadEnter", BTN_START},    {"Backspace", BTN_SELECT},
    {"Home", BTN_L},           {"End", BTN_R},                {"Equal", BTN_VOLUP},
    {"NumpadAdd", BTN_VOLUP},  {"Minus", BTN_VOLDOWN},        {"NumpadSubtract", BTN_VOLDOWN},
};

// The standard pad layout: face buttons 0 and 1, shoulders 4 and 5,
// SELECT 8, START 9, the D-pad 12 to 15.
constexpr int WEB_PAD_STANDARD_BUTTONS[] = {
    BTN_A, BTN_B, -1, -1, BTN_L, BTN_R, -1, -1, BTN_SELECT, BTN_START,
    -1, -1, BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT,
};

struct WebPadLayout {
    const int* buttons;
    int count;
};

constexpr WebPadLayout WEB_PAD_STANDARD = {WEB_PAD_STANDARD_BUTTONS, int(std::size(WEB_PAD_STANDARD_BUTTONS))};
constexpr WebPadLayout WEB_PAD_RAW = {PAD_RAW_BUTTONS, int(std::size(PAD_RAW_BUTTONS))};

constexpr double STICK_DEAD_ZONE = 0.5;

// A poll with no flip since the last one is a pass of a waiting loop: it
// gives the page its turn, or the page would freeze while the game waits.
constexpr int WAIT_PASS_MS = 10;

unsigned flips_at_last_poll = 0;

// Only ever sets buttons: a pad at rest must not hide another's press.
void read_pad(int pad, uint8_t buttons[BTN_COUNT])
{
    const WebPadLayout& layout = velo_web_pad_is_standard(pad) ? WEB_PAD_STANDARD : WEB_PAD_RAW;
    for (int i = 0; i < layout.count; ++i)
        if (layout.buttons[i] >= 0 && velo_web_pad_button(pad, i))
            buttons[layout.buttons[i]] = 1;
    const double x = velo_web_pad_axis(pad, 0);
    const double y = velo_web_pad_axis(pad, 1);
    if (x < -STICK_DEAD_ZONE) buttons[BTN_LEFT] = 1;
    if (x > STICK_DEAD_ZONE) buttons[BTN_RIGHT] = 1;
    if (y < -STICK_DEAD_ZONE) buttons[BTN_UP] = 1;
    if (y > STICK_DEAD_ZONE) buttons[BTN_DOWN] = 1;
}

} // namespace

void device_poll(uint8_t buttons[BTN_COUNT])
{
    if (velo_web_flips() == flips_at_last_poll)
        emscripten_sleep(WAIT_PASS_MS);
    flips_at_last_poll = velo_web_flips();
    std::memset(buttons, 0, BTN_COUNT);
    for (const WebKeyBinding& k : WEB_KEY_BINDINGS)
        if (velo_web_key_held(k.code))
            buttons[k.button] = 1;
    const int pads = velo_web_pads();
    for (int pad = 0; pad < pads; ++pad)
        read_pad(pad, buttons);
    velo_web_polled(buttons, BTN_COUNT);
}
