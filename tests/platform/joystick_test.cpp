// The GP2X's buttons and the desktop's pads through SDL's real joystick
// path: SDL 2, under the 1.2 compatibility layer, attaches virtual joysticks
// that the game's own SDL 1.2 calls then open, as the game does at start-up.
#include "platform/button_poll.h"
#include "platform/device.h"
#include "platform/target.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// SDL 2's virtual joystick calls, found in the SDL 2 library that the
// compatibility layer has loaded; the 1.2 headers do not declare them.
struct Sdl2Joystick;
struct Sdl2Guid {
    uint8_t data[16];
};
struct VirtualJoystickCalls {
    int (*init_subsystem)(uint32_t flags);
    void (*quit_subsystem)(uint32_t flags);
    int (*attach)(int type, int axes, int buttons, int hats);
    int (*detach)(int device_index);
    Sdl2Joystick* (*open)(int device_index);
    void (*close)(Sdl2Joystick*);
    int (*set_axis)(Sdl2Joystick*, int axis, int16_t value);
    int (*set_button)(Sdl2Joystick*, int button, uint8_t value);
    int (*set_hat)(Sdl2Joystick*, int hat, uint8_t value);
    Sdl2Guid (*device_guid)(int device_index);
    void (*guid_string)(Sdl2Guid guid, char* text, int size);
    const char* (*error)();
};

template <typename F> void find(void* library, const char* name, F& call)
{
    call = reinterpret_cast<F>(dlsym(library, name));
    ASSERT_NE(call, nullptr) << name << " is missing from SDL 2";
}

void find_calls(VirtualJoystickCalls& c)
{
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(sdl2, nullptr) << "SDL 1.2 is not the compatibility layer over SDL 2";
    find(sdl2, "SDL_InitSubSystem", c.init_subsystem);
    find(sdl2, "SDL_QuitSubSystem", c.quit_subsystem);
    find(sdl2, "SDL_JoystickAttachVirtual", c.attach);
    find(sdl2, "SDL_JoystickDetachVirtual", c.detach);
    find(sdl2, "SDL_JoystickOpen", c.open);
    find(sdl2, "SDL_JoystickClose", c.close);
    find(sdl2, "SDL_JoystickSetVirtualAxis", c.set_axis);
    find(sdl2, "SDL_JoystickSetVirtualButton", c.set_button);
    find(sdl2, "SDL_JoystickSetVirtualHat", c.set_hat);
    find(sdl2, "SDL_JoystickGetDeviceGUID", c.device_guid);
    find(sdl2, "SDL_JoystickGetGUIDString", c.guid_string);
    find(sdl2, "SDL_GetError", c.error);
    dlclose(sdl2);
}

constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;
constexpr int SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1;
constexpr const char* PAD_LAYOUT_VARIABLE = "SDL12COMPAT_USE_GAME_CONTROLLERS";
constexpr const char* PAD_MAPPINGS_VARIABLE = "SDL_GAMECONTROLLERCONFIG";

struct PadShape {
    int axes, buttons, hats;
    int type = SDL2_JOYSTICK_TYPE_UNKNOWN;
    // The rest of an SDL_GAMECONTROLLERCONFIG line for this pad (after its
    // GUID), as a player would add it; empty for none.
    std::string mapping;
};

// What one case holds down on a joystick.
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

// The GUID by which SDL_GAMECONTROLLERCONFIG names a pad: the one SDL gives
// it, with the name's checksum cleared as in SDL's own database.
// SDL reads SDL_GAMECONTROLLERCONFIG once in a process, when it first lists
// pads in the standard layout; ctest runs each test in a process of its own.
bool sdl_has_read_mappings = false;

std::string mapping_guid(VirtualJoystickCalls& sdl2, int device)
{
    char text[33] = {};
    sdl2.guid_string(sdl2.device_guid(device), text, sizeof text);
    std::string guid = text;
    if (guid.size() == 32)
        guid.replace(4, 4, "0000");
    return guid;
}

// SDL up with the dummy drivers and virtual joysticks, started as the game
// starts it: the platform asks for the pads' layout before SDL starts and
// settles after, and the game then opens its pads as at every title pass.
// SDL 1.2's joystick list is taken when its subsystem starts, so the
// joysticks are attached through SDL 2 first.
class platform_joystick : public ::testing::Test {
protected:
    VirtualJoystickCalls sdl2{};
    std::vector<Sdl2Joystick*> pads;
    std::vector<int> devices;
    std::vector<PadShape> shapes;

    void SetUp() override
    {
        unsetenv(PAD_LAYOUT_VARIABLE);
        unsetenv(PAD_MAPPINGS_VARIABLE);
    }

    // `player_layout`: what the player set the layout variable to, if anything.
    void attach(std::vector<PadShape> all, const char* player_layout = nullptr)
    {
        shapes = std::move(all);
        if (player_layout)
            setenv(PAD_LAYOUT_VARIABLE, player_layout, 1);
        prepare_pads_before_sdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NO_FATAL_FAILURE(find_calls(sdl2));
        constexpr uint32_t SDL2_INIT_JOYSTICK = 0x200;
        ASSERT_EQ(sdl2.init_subsystem(SDL2_INIT_JOYSTICK), 0) << sdl2.error();
        // SDL reads the player's mappings when its joysticks start, as a
        // launcher's would be read: learn the pads' GUIDs first, then start
        // again with the mappings set.
        std::string mappings;
        for (const PadShape& s : shapes) {
            if (s.mapping.empty())
                continue;
            const int device = sdl2.attach(s.type, s.axes, s.buttons, s.hats);
            ASSERT_GE(device, 0) << sdl2.error();
            mappings += mapping_guid(sdl2, device) + "," + s.mapping + "\n";
            sdl2.detach(device);
        }
        if (!mappings.empty()) {
            sdl2.quit_subsystem(SDL2_INIT_JOYSTICK);
            setenv(PAD_MAPPINGS_VARIABLE, mappings.c_str(), 1);
            ASSERT_EQ(sdl2.init_subsystem(SDL2_INIT_JOYSTICK), 0) << sdl2.error();
        }
        for (const PadShape& s : shapes) {
            const int device = sdl2.attach(s.type, s.axes, s.buttons, s.hats);
            ASSERT_GE(device, 0) << sdl2.error();
            devices.push_back(device);
            Sdl2Joystick* pad = sdl2.open(device);
            ASSERT_NE(pad, nullptr) << sdl2.error();
            pads.push_back(pad);
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        settle_pads_after_sdl();
        // Listed in the standard layout at start-up, or after it for a pad.
        sdl_has_read_mappings = sdl_has_read_mappings ||
                                (player_layout ? std::atoi(player_layout) != 0 : !shapes.empty());
        open_joystick();
    }

    void attach(PadShape s)
    {
        attach(std::vector<PadShape>{std::move(s)});
    }

    void TearDown() override
    {
        close_pads();
        for (Sdl2Joystick* pad : pads)
            sdl2.close(pad);
        for (int device = int(devices.size()) - 1; device >= 0; --device)
            sdl2.detach(devices[size_t(device)]);
        SDL_Quit();
        unsetenv(PAD_LAYOUT_VARIABLE);
        unsetenv(PAD_MAPPINGS_VARIABLE);
    }

    // Holds on each pad what `held` gives it (everything else released),
    // polls as the game does and gives the game's buttons that read pressed.
    std::set<int> poll(const std::vector<Held>& held)
    {
        for (size_t p = 0; p < pads.size(); ++p) {
            const PadShape& shape = shapes[p];
            for (int b = 0; b < shape.buttons; ++b)
                sdl2.set_button(pads[p], b, 0);
            for (int a = 0; a < shape.axes; ++a)
                sdl2.set_axis(pads[p], a, 0);
            for (int h = 0; h < shape.hats; ++h)
                sdl2.set_hat(pads[p], h, SDL_HAT_CENTERED);
            if (p >= held.size())
                continue;
            for (int b : held[p].buttons)
                EXPECT_EQ(sdl2.set_button(pads[p], b, 1), 0) << sdl2.error();
            if (shape.hats > 0) {
                EXPECT_EQ(sdl2.set_hat(pads[p], 0, held[p].hat), 0) << sdl2.error();
            }
            for (const auto& [axis, value] : held[p].axes)
                EXPECT_EQ(sdl2.set_axis(pads[p], axis, value), 0) << sdl2.error();
        }
        uint8_t snapshot[BTN_COUNT];
        std::fill(snapshot, snapshot + BTN_COUNT, 0xAA);
        DEVICE_HOOKS.poll(snapshot);
        std::set<int> pressed;
        for (int i = 0; i < BTN_COUNT; ++i) {
            EXPECT_LE(snapshot[i], 1) << "button " << i << " was not written";
            if (snapshot[i])
                pressed.insert(i);
        }
        return pressed;
    }

    std::set<int> poll(const Held& held)
    {
        return poll(std::vector<Held>{held});
    }
};

} // namespace

#ifdef VELO_GP2X

// The device's joystick 0: 19 buttons, no axes or hats; the game's button
// numbers are the device's indices.
TEST_F(platform_joystick, every_gp2x_button_lands_on_its_own_index_alone)
{
    attach({0, BTN_COUNT, 0, SDL2_JOYSTICK_TYPE_UNKNOWN, ""});
    ASSERT_EQ(SDL_JoystickNumButtons(first_pad()), BTN_COUNT);
    struct Case {
        int index;
        const char* control;
    };
    // clang-format off
    const Case CASES[] = {
        {BTN_UP, "up"},       {1, "up-left"},         {BTN_LEFT, "left"},     {3, "down-left"},
        {BTN_DOWN, "down"},   {5, "down-right"},      {BTN_RIGHT, "right"},   {7, "up-right"},
        {BTN_START, "START"}, {BTN_SELECT, "SELECT"}, {BTN_L, "L"},           {BTN_R, "R"},
        {BTN_A, "A"},         {BTN_B, "B"},           {14, "X"},              {15, "Y"},
        {BTN_VOLUP, "VOL+"},  {BTN_VOLDOWN, "VOL-"},  {18, "stick press"},
    };
    // clang-format on
    ASSERT_EQ(std::size(CASES), size_t(BTN_COUNT));
    for (const Case& c : CASES)
        EXPECT_EQ(poll(buttons({c.index})), std::set<int>{c.index}) << c.control;
    EXPECT_EQ(poll(Held()), std::set<int>{}) << "all released";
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
TEST_F(platform_joystick, gp2x_buttons_past_the_games_count_read_nothing)
{
    attach({0, BTN_COUNT + 5, 0, SDL2_JOYSTICK_TYPE_UNKNOWN, ""});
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

constexpr int16_t FULL = 32767, FULL_NEGATIVE = -32768;

Held axes(std::vector<std::pair<int, int16_t>> a)
{
    return hat(SDL_HAT_CENTERED, std::move(a));
}

} // namespace

// A pad SDL has no mapping for is read raw: face, shoulder and menu buttons
// in the usual order, a hat, a left stick (axes 0 and 1) and a right stick
// that the game ignores.
TEST_F(platform_joystick, desktop_pad_maps_buttons_hat_and_left_stick)
{
    attach({4, 12, 1, SDL2_JOYSTICK_TYPE_UNKNOWN, ""});
    struct Case {
        const char* what;
        Held held;
        std::set<int> pressed;
    };
    // The dead zone is 16000 either way: 16000 is still rest, 16001 is not.
    // clang-format off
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
    // clang-format on
    for (const Case& c : CASES)
        EXPECT_EQ(poll(c.held), c.pressed) << c.what;
}

// The smallest pads: two buttons and nothing else still dig, and no hat or
// stick is read that is not there.
TEST_F(platform_joystick, desktop_pad_with_two_buttons_and_no_hat_or_stick)
{
    attach({0, 2, 0, SDL2_JOYSTICK_TYPE_UNKNOWN, ""});
    EXPECT_EQ(poll(buttons({0})), std::set<int>{BTN_A});
    EXPECT_EQ(poll(buttons({1})), std::set<int>{BTN_B});
    EXPECT_EQ(poll(Held()), std::set<int>{});
}

namespace {

// SDL's standard layout as a pad of controller type gives it: A, B, X, Y,
// back, guide, start, stick presses, shoulders, D-pad; sticks and triggers
// on axes 0 to 5.
PadShape standard_pad()
{
    return {6, 15, 0, SDL2_JOYSTICK_TYPE_GAMECONTROLLER, ""};
}

// A pad whose driver numbers its buttons as PlayStation-style pads do under
// Linux (cross, circle, triangle, square, L1, R1, L2, R2, share, options,
// PS, L3, R3) with its D-pad as buttons 13 to 16, made standard by the
// mapping a player adds.
PadShape playstation_like_pad()
{
    return {4, 17, 0, SDL2_JOYSTICK_TYPE_UNKNOWN,
            "PlayStation-like pad,a:b0,b:b1,y:b2,x:b3,leftshoulder:b4,rightshoulder:b5,"
            "lefttrigger:b6,righttrigger:b7,back:b8,start:b9,guide:b10,leftstick:b11,"
            "rightstick:b12,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,leftx:a0,lefty:a1,"
            "rightx:a2,righty:a3,"};
}

// No mapping and no stick: buttons in the raw order and a hat.
PadShape hat_only_pad()
{
    return {0, 8, 1, SDL2_JOYSTICK_TYPE_UNKNOWN, ""};
}

struct RoleCase {
    const char* what;
    Held held;
    std::set<int> pressed;
};

// Every role of the game on its own control, then every other control.
// clang-format off
const RoleCase STANDARD_PAD_CASES[] = {
    {"A (south)", buttons({0}), {BTN_A}},
    {"B (east)", buttons({1}), {BTN_B}},
    {"back", buttons({4}), {BTN_SELECT}},
    {"start", buttons({6}), {BTN_START}},
    {"left shoulder", buttons({9}), {BTN_L}},
    {"right shoulder", buttons({10}), {BTN_R}},
    {"D-pad up", buttons({11}), {BTN_UP}},
    {"D-pad down", buttons({12}), {BTN_DOWN}},
    {"D-pad left", buttons({13}), {BTN_LEFT}},
    {"D-pad right", buttons({14}), {BTN_RIGHT}},
    {"left stick left", axes({{0, FULL_NEGATIVE}}), {BTN_LEFT}},
    {"left stick right", axes({{0, FULL}}), {BTN_RIGHT}},
    {"left stick up", axes({{1, FULL_NEGATIVE}}), {BTN_UP}},
    {"left stick down", axes({{1, FULL}}), {BTN_DOWN}},
    {"left stick inside the dead zone", axes({{0, 16000}, {1, -16000}}), {}},
    {"X, Y, guide and the stick presses", buttons({2, 3, 5, 7, 8}), {}},
    {"right stick and both triggers", axes({{2, FULL}, {3, FULL}, {4, FULL}, {5, FULL}}), {}},
    {"D-pad up-left with A", buttons({11, 13, 0}), {BTN_UP, BTN_LEFT, BTN_A}},
    {"nothing held", Held(), {}},
};
// clang-format on

// clang-format off
const RoleCase PLAYSTATION_LIKE_PAD_CASES[] = {
    {"cross", buttons({0}), {BTN_A}},
    {"circle", buttons({1}), {BTN_B}},
    {"share", buttons({8}), {BTN_SELECT}},
    {"options", buttons({9}), {BTN_START}},
    {"L1", buttons({4}), {BTN_L}},
    {"R1", buttons({5}), {BTN_R}},
    {"D-pad up", buttons({13}), {BTN_UP}},
    {"D-pad down", buttons({14}), {BTN_DOWN}},
    {"D-pad left", buttons({15}), {BTN_LEFT}},
    {"D-pad right", buttons({16}), {BTN_RIGHT}},
    {"left stick left", axes({{0, FULL_NEGATIVE}}), {BTN_LEFT}},
    {"left stick down", axes({{1, FULL}}), {BTN_DOWN}},
    // Raw, these gave up a life and started a game.
    {"L2 and R2", buttons({6, 7}), {}},
    {"triangle, square, PS, L3, R3", buttons({2, 3, 10, 11, 12}), {}},
    {"nothing held", Held(), {}},
};
// clang-format on

// clang-format off
const RoleCase HAT_ONLY_PAD_CASES[] = {
    {"button 0", buttons({0}), {BTN_A}},
    {"button 1", buttons({1}), {BTN_B}},
    {"button 6", buttons({6}), {BTN_SELECT}},
    {"button 7", buttons({7}), {BTN_START}},
    {"button 4", buttons({4}), {BTN_L}},
    {"button 5", buttons({5}), {BTN_R}},
    {"hat up", hat(SDL_HAT_UP), {BTN_UP}},
    {"hat down", hat(SDL_HAT_DOWN), {BTN_DOWN}},
    {"hat left", hat(SDL_HAT_LEFT), {BTN_LEFT}},
    {"hat right", hat(SDL_HAT_RIGHT), {BTN_RIGHT}},
    {"buttons 2 and 3", buttons({2, 3}), {}},
    {"nothing held", Held(), {}},
};
// clang-format on

} // namespace

TEST_F(platform_joystick, standard_pad_gives_every_role_in_sdls_layout)
{
    attach(standard_pad());
    for (const RoleCase& c : STANDARD_PAD_CASES)
        EXPECT_EQ(poll(c.held), c.pressed) << c.what;
}

TEST_F(platform_joystick, pad_made_standard_by_a_players_mapping_gives_every_role)
{
    if (sdl_has_read_mappings)
        GTEST_SKIP() << "SDL has read its mappings in this process already; run this test on its own";
    attach(playstation_like_pad());
    for (const RoleCase& c : PLAYSTATION_LIKE_PAD_CASES)
        EXPECT_EQ(poll(c.held), c.pressed) << c.what;
}

// SDL has no mapping for it, so no pad is listed in the standard layout:
// the joystick is read raw, as before there were layouts.
TEST_F(platform_joystick, pad_with_no_mapping_is_read_raw_with_its_hat)
{
    attach(hat_only_pad());
    for (const RoleCase& c : HAT_ONLY_PAD_CASES)
        EXPECT_EQ(poll(c.held), c.pressed) << c.what;
}

// A press on either pad counts, and a pad at rest hides nothing the other
// holds, whichever of the two is joystick 0.
TEST_F(platform_joystick, two_pads_each_give_every_role_and_combine)
{
    if (sdl_has_read_mappings)
        GTEST_SKIP() << "SDL has read its mappings in this process already; run this test on its own";
    attach({standard_pad(), playstation_like_pad()});
    for (const RoleCase& c : STANDARD_PAD_CASES)
        EXPECT_EQ(poll({c.held, Held()}), c.pressed) << "first pad: " << c.what;
    for (const RoleCase& c : PLAYSTATION_LIKE_PAD_CASES)
        EXPECT_EQ(poll({Held(), c.held}), c.pressed) << "second pad: " << c.what;
    EXPECT_EQ(poll({buttons({13}), buttons({1})}), (std::set<int>{BTN_LEFT, BTN_B}))
        << "left on one, B on the other";
    EXPECT_EQ(poll({buttons({0}), buttons({0})}), std::set<int>{BTN_A}) << "A on both";
}

// SDL's layout lists only pads it has a mapping for: beside a known pad an
// unknown one is not read at all, until the player adds its mapping.
TEST_F(platform_joystick, beside_a_known_pad_an_unknown_one_is_not_listed)
{
    attach({standard_pad(), hat_only_pad()});
    EXPECT_EQ(SDL_NumJoysticks(), 1);
    EXPECT_EQ(poll({Held(), buttons({7})}), std::set<int>{}) << "the unknown pad's button 7";
    EXPECT_EQ(poll({buttons({6}), Held()}), std::set<int>{BTN_START}) << "the known pad's start";
}

// The same pad duplicated, as some launchers do: no harm.
TEST_F(platform_joystick, a_pad_listed_twice_reads_as_one)
{
    attach({standard_pad(), standard_pad()});
    EXPECT_EQ(poll({buttons({6}), buttons({6})}), std::set<int>{BTN_START});
    EXPECT_EQ(poll({Held(), buttons({0})}), std::set<int>{BTN_A});
}

// A player who sets the layout variable has the last word: 0 keeps every
// pad raw, 1 keeps the standard layout even when that lists no pad.
TEST_F(platform_joystick, the_players_own_layout_choice_is_kept)
{
    attach({standard_pad()}, "0");
    EXPECT_EQ(SDL_JoystickNumButtons(first_pad()), 15);
    EXPECT_EQ(poll(buttons({6})), std::set<int>{BTN_SELECT}) << "raw button 6";
    EXPECT_EQ(poll(buttons({7})), std::set<int>{BTN_START}) << "raw button 7";
    EXPECT_EQ(poll(buttons({9})), std::set<int>{}) << "raw button 9";
}

TEST_F(platform_joystick, a_player_asking_for_the_layout_gets_no_raw_fallback)
{
    attach({hat_only_pad()}, "1");
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    EXPECT_EQ(first_pad(), nullptr);
    EXPECT_EQ(poll(buttons({0})), std::set<int>{});
}

#endif
