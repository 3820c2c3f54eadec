// The browser's buttons: keys by their place on the keyboard, every
// connected pad, in the browser's standard layout or, for a pad the
// browser cannot map, in the raw order a desktop reads such a pad by, and
// the page's touch controls. The page's script library keeps what is held
// between polls.
#include "platform/button_poll.h"
#include "platform/raw_pad.h"
#include "platform/stick.h"
#include "platform/target.h"

#include <iterator>

extern "C" {
int velo_web_key_held(const char* code);
int velo_web_touch_held(const char* name);
int velo_web_pads();
int velo_web_pad_is_standard(int pad);
int velo_web_pad_button(int pad, int index);
double velo_web_pad_axis(int pad, int index);
void velo_web_polled(const uint8_t* buttons, int count);
}

namespace {

struct WebKeyBinding {
    const char* code;
    int button;
};

// By place, not by character: the main row's + and - give other key codes
// than SDL's in some browsers, and any layout's = key is the + key here.
// clang-format off
constexpr WebKeyBinding WEB_KEY_BINDINGS[] = {
    {"ArrowUp", BTN_UP},       {"ArrowDown", BTN_DOWN},       {"ArrowLeft", BTN_LEFT},
    {"ArrowRight", BTN_RIGHT}, {"KeyZ", BTN_A},               {"KeyX", BTN_B},
    {"Enter", BTN_START},      {"NumpadEnter", BTN_START},    {"Backspace", BTN_SELECT},
    {"Home", BTN_L},           {"End", BTN_R},                {"Equal", BTN_VOLUP},
    {"NumpadAdd", BTN_VOLUP},  {"Minus", BTN_VOLDOWN},        {"NumpadSubtract", BTN_VOLDOWN},
};
// clang-format on

// The standard pad layout: face buttons 0 and 1, shoulders 4 and 5,
// SELECT 8, START 9, the D-pad 12 to 15.
// clang-format off
constexpr int WEB_PAD_STANDARD_BUTTONS[] = {
    BTN_A, BTN_B, -1, -1, BTN_L, BTN_R, -1, -1, BTN_SELECT, BTN_START,
    -1, -1, BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT,
};
// clang-format on

// The touch controls (web/touch-controls.js) name the buttons as scripts do.
struct WebTouchBinding {
    const char* name;
    int button;
};

// clang-format off
constexpr WebTouchBinding WEB_TOUCH_BINDINGS[] = {
    {"UP", BTN_UP},         {"DOWN", BTN_DOWN},     {"LEFT", BTN_LEFT},   {"RIGHT", BTN_RIGHT},
    {"A", BTN_A},           {"B", BTN_B},           {"START", BTN_START}, {"SELECT", BTN_SELECT},
    {"L", BTN_L},           {"R", BTN_R},           {"VOLUP", BTN_VOLUP}, {"VOLDOWN", BTN_VOLDOWN},
};
// clang-format on

struct WebPadLayout {
    const int* buttons;
    int count;
};

constexpr WebPadLayout WEB_PAD_STANDARD = {WEB_PAD_STANDARD_BUTTONS,
                                           int(std::size(WEB_PAD_STANDARD_BUTTONS))};
constexpr WebPadLayout WEB_PAD_RAW = {PAD_RAW_BUTTONS, int(std::size(PAD_RAW_BUTTONS))};

constexpr double STICK_DEAD_ZONE = 0.5;

// Only ever sets buttons: a pad at rest must not hide another's press.
void read_pad(int pad, uint8_t buttons[BTN_COUNT])
{
    const WebPadLayout& layout = velo_web_pad_is_standard(pad) ? WEB_PAD_STANDARD : WEB_PAD_RAW;
    for (int i = 0; i < layout.count; ++i)
        if (layout.buttons[i] >= 0 && velo_web_pad_button(pad, i))
            buttons[layout.buttons[i]] = 1;
    stick_to_directions(velo_web_pad_axis(pad, 0), velo_web_pad_axis(pad, 1), STICK_DEAD_ZONE, buttons);
}

} // namespace

// The page reads its pads from the browser's list and opens none.
void open_joystick() {}

_SDL_Joystick* first_pad()
{
    return nullptr;
}

void close_pads() {}

void read_target_buttons(uint8_t buttons[BTN_COUNT])
{
    for (const WebKeyBinding& k : WEB_KEY_BINDINGS)
        if (velo_web_key_held(k.code))
            buttons[k.button] = 1;
    for (const WebTouchBinding& t : WEB_TOUCH_BINDINGS)
        if (velo_web_touch_held(t.name))
            buttons[t.button] = 1;
    const int pads = velo_web_pads();
    for (int pad = 0; pad < pads; ++pad)
        read_pad(pad, buttons);
    velo_web_polled(buttons, BTN_COUNT);
}
