// The browser's buttons: keys by their place on the keyboard, and pads in
// the browser's standard layout. The page's script library keeps what is
// held between polls.
#include "platform/target.h"

#include <emscripten.h>

#include <cstring>

extern "C" {
int velo_web_key_held(const char* code);
int velo_web_pad_button(int index);
double velo_web_pad_axis(int index);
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
constexpr int WEB_PAD_BUTTONS[] = {
    BTN_A, BTN_B, -1, -1, BTN_L, BTN_R, -1, -1, BTN_SELECT, BTN_START,
    -1, -1, BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT,
};

constexpr double STICK_DEAD_ZONE = 0.5;

// A poll with no flip since the last one is a pass of a waiting loop: it
// gives the page its turn, or the page would freeze while the game waits.
constexpr int WAIT_PASS_MS = 10;

unsigned flips_at_last_poll = 0;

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
    for (int i = 0; i < int(sizeof WEB_PAD_BUTTONS / sizeof WEB_PAD_BUTTONS[0]); ++i)
        if (WEB_PAD_BUTTONS[i] >= 0 && velo_web_pad_button(i))
            buttons[WEB_PAD_BUTTONS[i]] = 1;
    if (velo_web_pad_axis(0) < -STICK_DEAD_ZONE) buttons[BTN_LEFT] = 1;
    if (velo_web_pad_axis(0) > STICK_DEAD_ZONE) buttons[BTN_RIGHT] = 1;
    if (velo_web_pad_axis(1) < -STICK_DEAD_ZONE) buttons[BTN_UP] = 1;
    if (velo_web_pad_axis(1) > STICK_DEAD_ZONE) buttons[BTN_DOWN] = 1;
    velo_web_polled(buttons, BTN_COUNT);
}
