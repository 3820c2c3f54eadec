// The handheld's buttons and the desktop pad through SDL's real joystick
// path: SDL 2, under the 1.2 compatibility layer, attaches a virtual
// joystick that the game's own SDL 1.2 calls then open as joystick 0.
#include "platform/button_poll.h"
#include "platform/target.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// SDL 2's virtual joystick calls, found in the SDL 2 library that the
// compatibility layer has loaded; the 1.2 headers do not declare them.
struct Sdl2Joystick;
struct VirtualJoystickCalls {
    int (*init_subsystem)(uint32_t flags);
    int (*attach)(int type, int axes, int buttons, int hats);
    int (*detach)(int device_index);
    Sdl2Joystick* (*open)(int device_index);
    void (*close)(Sdl2Joystick*);
    int (*set_axis)(Sdl2Joystick*, int axis, int16_t value);
    int (*set_button)(Sdl2Joystick*, int button, uint8_t value);
    int (*set_hat)(Sdl2Joystick*, int hat, uint8_t value);
    const char* (*error)();
};

template <typename F>
void find(void* library, const char* name, F& call)
{
    call = reinterpret_cast<F>(dlsym(library, name));
    ASSERT_NE(call, nullptr) << name << " is missing from SDL 2";
}

void find_calls(VirtualJoystickCalls& c)
{
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(sdl2, nullptr) << "SDL 1.2 is not the compatibility layer over SDL 2";
    find(sdl2, "SDL_InitSubSystem", c.init_subsystem);
    find(sdl2, "SDL_JoystickAttachVirtual", c.attach);
    find(sdl2, "SDL_JoystickDetachVirtual", c.detach);
    find(sdl2, "SDL_JoystickOpen", c.open);
    find(sdl2, "SDL_JoystickClose", c.close);
    find(sdl2, "SDL_JoystickSetVirtualAxis", c.set_axis);
    find(sdl2, "SDL_JoystickSetVirtualButton", c.set_button);
    find(sdl2, "SDL_JoystickSetVirtualHat", c.set_hat);
    find(sdl2, "SDL_GetError", c.error);
    dlclose(sdl2);
}

struct PadShape {
    int axes, buttons, hats;
};

// What one case holds down on the joystick.
struct Held {
    std::vector<int> buttons;
    uint8_t hat = SDL_HAT_CENTERED;
    std::vector<std::pair<int, int16_t>> axes;
};

Held buttons(std::vector<int> b)
{
    Held h;
    h.buttons = std::move(b);
    return h;
}

// SDL up with the dummy drivers and one virtual joystick, which the game
// opens as joystick 0 as it does at every title pass. SDL 1.2's joystick
// list is taken when its subsystem starts, so the joystick is attached
// through SDL 2 first.
class VirtualJoystick : public ::testing::Test {
protected:
    VirtualJoystickCalls sdl2{};
    Sdl2Joystick* pad = nullptr;
    int device = -1;
    PadShape shape{};

    void attach(PadShape s)
    {
        shape = s;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NO_FATAL_FAILURE(find_calls(sdl2));
        constexpr uint32_t SDL2_INIT_JOYSTICK = 0x200;
        constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;
        ASSERT_EQ(sdl2.init_subsystem(SDL2_INIT_JOYSTICK), 0) << sdl2.error();
        device = sdl2.attach(SDL2_JOYSTICK_TYPE_UNKNOWN, s.axes, s.buttons, s.hats);
        ASSERT_GE(device, 0) << sdl2.error();
        pad = sdl2.open(device);
        ASSERT_NE(pad, nullptr) << sdl2.error();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        ASSERT_EQ(SDL_NumJoysticks(), 1);
        open_joystick();
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_JoystickNumButtons(joystick), s.buttons);
    }

    void TearDown() override
    {
        if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (pad)
            sdl2.close(pad);
        if (device >= 0)
            sdl2.detach(device);
        SDL_Quit();
    }

    // Holds `held` (everything else released), polls as the game does and
    // gives the game's buttons that read pressed.
    std::set<int> poll(const Held& held)
    {
        for (int b = 0; b < shape.buttons; ++b)
            sdl2.set_button(pad, b, 0);
        for (int a = 0; a < shape.axes; ++a)
            sdl2.set_axis(pad, a, 0);
        for (int h = 0; h < shape.hats; ++h)
            sdl2.set_hat(pad, h, SDL_HAT_CENTERED);
        for (int b : held.buttons)
            EXPECT_EQ(sdl2.set_button(pad, b, 1), 0) << sdl2.error();
        if (shape.hats > 0) {
            EXPECT_EQ(sdl2.set_hat(pad, 0, held.hat), 0) << sdl2.error();
        }
        for (const auto& [axis, value] : held.axes)
            EXPECT_EQ(sdl2.set_axis(pad, axis, value), 0) << sdl2.error();
        uint8_t snapshot[BTN_COUNT];
        std::fill(snapshot, snapshot + BTN_COUNT, 0xAA);
        device_poll(snapshot);
        std::set<int> pressed;
        for (int i = 0; i < BTN_COUNT; ++i) {
            EXPECT_LE(snapshot[i], 1) << "button " << i << " was not written";
            if (snapshot[i])
                pressed.insert(i);
        }
        return pressed;
    }
};

} // namespace

#ifdef VELO_GP2X

// The device's joystick 0: 19 buttons, no axes or hats; the game's button
// numbers are the device's indices.
TEST_F(VirtualJoystick, every_handheld_button_lands_on_its_own_index_alone)
{
    attach({0, BTN_COUNT, 0});
    struct Case {
        int index;
        const char* control;
    };
    const Case CASES[] = {
        {BTN_UP, "up"},       {1, "up-left"},         {BTN_LEFT, "left"},     {3, "down-left"},
        {BTN_DOWN, "down"},   {5, "down-right"},      {BTN_RIGHT, "right"},   {7, "up-right"},
        {BTN_START, "START"}, {BTN_SELECT, "SELECT"}, {BTN_L, "L"},           {BTN_R, "R"},
        {BTN_A, "A"},         {BTN_B, "B"},           {14, "X"},              {15, "Y"},
        {BTN_VOLUP, "VOL+"},  {BTN_VOLDOWN, "VOL-"},  {18, "stick press"},
    };
    ASSERT_EQ(std::size(CASES), size_t(BTN_COUNT));
    for (const Case& c : CASES)
        EXPECT_EQ(poll(buttons({c.index})), std::set<int>{c.index}) << c.control;
    EXPECT_EQ(poll({}), std::set<int>{}) << "all released";
    Held all;
    std::set<int> every;
    for (int i = 0; i < BTN_COUNT; ++i) {
        all.buttons.push_back(i);
        every.insert(i);
    }
    EXPECT_EQ(poll(all), every) << "all held";
}

// A joystick with more buttons than the game knows: the extra ones are not
// read, and none of them spills into the game's snapshot.
TEST_F(VirtualJoystick, handheld_buttons_past_the_games_count_read_nothing)
{
    attach({0, BTN_COUNT + 5, 0});
    for (int b = BTN_COUNT; b < BTN_COUNT + 5; ++b)
        EXPECT_EQ(poll(buttons({b})), std::set<int>{}) << "button " << b;
    EXPECT_EQ(poll(buttons({BTN_A, BTN_COUNT})), std::set<int>{BTN_A});
}

#else

namespace {

Held hat(uint8_t position, std::vector<std::pair<int, int16_t>> axes = {})
{
    Held h;
    h.hat = position;
    h.axes = std::move(axes);
    return h;
}

Held axes(std::vector<std::pair<int, int16_t>> a)
{
    return hat(SDL_HAT_CENTERED, std::move(a));
}

} // namespace

// A desktop pad: face, shoulder and menu buttons in the usual order, a hat,
// a left stick (axes 0 and 1) and a right stick that the game ignores.
TEST_F(VirtualJoystick, desktop_pad_maps_buttons_hat_and_left_stick)
{
    attach({4, 12, 1});
    struct Case {
        const char* what;
        Held held;
        std::set<int> pressed;
    };
    constexpr int16_t FULL = 32767, FULL_NEGATIVE = -32768;
    // The dead zone is 16000 either way: 16000 is still rest, 16001 is not.
    const Case CASES[] = {
        {"button 0 (A)", buttons({0}), {BTN_A}},
        {"button 1 (B)", buttons({1}), {BTN_B}},
        {"button 2", buttons({2}), {}},
        {"button 3", buttons({3}), {}},
        {"button 4 (left shoulder)", buttons({4}), {BTN_L}},
        {"button 5 (right shoulder)", buttons({5}), {BTN_R}},
        {"button 6 (select)", buttons({6}), {BTN_SELECT}},
        {"button 7 (start)", buttons({7}), {BTN_START}},
        {"buttons 8 to 11", buttons({8, 9, 10, 11}), {}},
        {"A, B and start together", buttons({0, 1, 7}), {BTN_A, BTN_B, BTN_START}},
        {"hat up", hat(SDL_HAT_UP), {BTN_UP}},
        {"hat down", hat(SDL_HAT_DOWN), {BTN_DOWN}},
        {"hat left", hat(SDL_HAT_LEFT), {BTN_LEFT}},
        {"hat right", hat(SDL_HAT_RIGHT), {BTN_RIGHT}},
        {"hat up-right", hat(SDL_HAT_RIGHTUP), {BTN_UP, BTN_RIGHT}},
        {"hat down-left", hat(SDL_HAT_LEFTDOWN), {BTN_DOWN, BTN_LEFT}},
        {"stick full left", axes({{0, FULL_NEGATIVE}}), {BTN_LEFT}},
        {"stick just past the dead zone left", axes({{0, -16001}}), {BTN_LEFT}},
        {"stick at the dead zone's left edge", axes({{0, -16000}}), {}},
        {"stick at the dead zone's right edge", axes({{0, 16000}}), {}},
        {"stick just past the dead zone right", axes({{0, 16001}}), {BTN_RIGHT}},
        {"stick full right", axes({{0, FULL}}), {BTN_RIGHT}},
        {"stick full up", axes({{1, FULL_NEGATIVE}}), {BTN_UP}},
        {"stick at the dead zone's top edge", axes({{1, -16000}}), {}},
        {"stick just past the dead zone down", axes({{1, 16001}}), {BTN_DOWN}},
        {"stick full down-left", axes({{0, FULL_NEGATIVE}, {1, FULL}}), {BTN_LEFT, BTN_DOWN}},
        {"right stick pushed hard", axes({{2, FULL}, {3, FULL_NEGATIVE}}), {}},
        {"hat and stick both left", hat(SDL_HAT_LEFT, {{0, FULL_NEGATIVE}}), {BTN_LEFT}},
        {"nothing held", Held(), {}},
    };
    for (const Case& c : CASES)
        EXPECT_EQ(poll(c.held), c.pressed) << c.what;
}

// The smallest pads: two buttons and nothing else still dig, and no hat or
// stick is read that is not there.
TEST_F(VirtualJoystick, desktop_pad_with_two_buttons_and_no_hat_or_stick)
{
    attach({0, 2, 0});
    EXPECT_EQ(poll(buttons({0})), std::set<int>{BTN_A});
    EXPECT_EQ(poll(buttons({1})), std::set<int>{BTN_B});
    EXPECT_EQ(poll({}), std::set<int>{});
}

#endif
