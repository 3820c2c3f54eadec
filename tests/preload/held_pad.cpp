// Preloaded into the real game by a test: attaches a virtual joystick whose
// buttons VELO_PAD_HELD (a list of indices out of VELO_PAD_BUTTONS) are held
// throughout, and tells the test through standard output when the game waits
// for a button. The game cannot be driven otherwise: it has no script.
// With VELO_PAD_PRESS_FILE, the buttons VELO_PAD_PRESS are pressed too once
// that file is there (the test makes it when it sees the moment it wants),
// and let go VELO_PAD_PRESS_MS later (0 or unset: held on): on a thread of
// its own, so the press comes and goes whether the game reads the pad or not.
// VELO_PAD_BANNER_FILE is made as the first banner after a poll begins (the
// READY banner, with START held from the start): a flip, then the game
// pumping its events on and on without a poll or a flip, as in the slices
// of a pause. A banner is too short for a test to see it on a busy
// machine's screen in time; this is told at once.
// VELO_PAD_STILL_FILE holds the game in the first delay (the intro's still
// picture, its jingle just begun): in its pump of the events, the sound
// locked where it is, until a key is pressed, the focus leaves or the window
// closes; the file is made once it holds. A pause then comes at a known
// poll, not at whatever moment a busy machine delivers the key.
// With VELO_PAD_SHOW_GUID set it only prints the GUID by which a mapping in
// SDL_GAMECONTROLLERCONFIG names that joystick, and ends the game.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Longer than any way to a wait: a game that never gets there ends here,
// which closes the test's pipe. VELO_PAD_DEADLINE_SECONDS gives another.
constexpr unsigned HELD_PAD_DEADLINE_SECONDS = 90;
// Play and the title poll once between flips; only a wait for a button
// polls on and on without one.
constexpr int HELD_PAD_WAIT_POLLS = 20;
constexpr uint32_t HELD_PAD_INIT_JOYSTICK = 0x200; // the same in SDL 1.2 and 2

int polls_since_flip = 0;
bool wait_reported = false;

using SetButton = int (*)(void*, int, uint8_t);
void* held_pad = nullptr;
SetButton set_held_button = nullptr;

struct LatePress {
    const char* file = nullptr;
    const char* buttons = nullptr;
    long for_ms = 0;
};

LatePress late_press;
// How often the press's thread looks for its file and its time to let go.
constexpr long LATE_PRESS_STEP_NS = 5 * 1000 * 1000;

// More pumps of the events than the game makes between a flip and the next
// poll in play or on the title (its pace's, its poll's), far fewer than the
// slices of a banner.
constexpr int BANNER_PUMPS = 5;
const char* banner_file = nullptr;
bool banner_told = false;
bool polled = false;
bool flipped_since_poll = false;
int pumps_since = 0;

// Empty pumps after a flip: one in each title step, one each slice of a delay.
constexpr int STILL_PUMPS = 3;
// A test that never sends its input lets the game go on after this.
constexpr long STILL_HOLD_MS = 120 * 1000;
// SDL 1.2's event types and focus states, which the events the game reads start with.
constexpr uint8_t SDL12_ACTIVEEVENT = 1;
constexpr uint8_t SDL12_KEYDOWN = 2;
constexpr uint8_t SDL12_QUIT = 12;
constexpr uint8_t SDL12_FOCUS_STATES = 0x02 | 0x04; // input focus, active
const char* still_file = nullptr;
int still_pumps = 0;
bool still_holding = false;
bool still_held = false;
long still_since = 0;

long now_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

template <typename F> F next_call(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct HeldPadGuid {
    uint8_t data[16];
};

[[noreturn]] void show_guid(void* sdl2, int device)
{
    auto device_guid = reinterpret_cast<HeldPadGuid (*)(int)>(dlsym(sdl2, "SDL_JoystickGetDeviceGUID"));
    auto guid_string = reinterpret_cast<void (*)(HeldPadGuid, char*, int)>(
        dlsym(sdl2, "SDL_JoystickGetGUIDString"));
    char text[33] = {};
    if (device < 0 || !device_guid || !guid_string)
        std::_Exit(3);
    guid_string(device_guid(device), text, sizeof text);
    // Newer SDL keeps a checksum of the name in characters 4 to 7; a mapping
    // names the pad without it, as SDL's own database does.
    if (std::strlen(text) == 32)
        std::memset(text + 4, '0', 4);
    std::printf("guid %s\n", text);
    std::fflush(stdout);
    std::_Exit(0);
}

// BUTTONS, a comma list of indices, to STATE; false on a bad list.
bool set_buttons(const char* buttons, uint8_t state)
{
    for (char* next = const_cast<char*>(buttons ? buttons : ""); *next;) {
        char* end = next;
        const long button = std::strtol(next, &end, 10);
        if (end == next || set_held_button(held_pad, int(button), state) != 0)
            return false;
        next = *end ? end + 1 : end;
    }
    return true;
}

void wait_a_step()
{
    const timespec step{0, LATE_PRESS_STEP_NS};
    nanosleep(&step, nullptr);
}

void* press_late(void*)
{
    while (access(late_press.file, F_OK) != 0)
        wait_a_step();
    set_buttons(late_press.buttons, 1);
    if (late_press.for_ms <= 0)
        return nullptr;
    const long since = now_ms();
    while (now_ms() - since < late_press.for_ms)
        wait_a_step();
    set_buttons(late_press.buttons, 0);
    return nullptr;
}

// At the end of every pump of the events: the queue found empty.
void count_pump()
{
    if (!banner_file || banner_told || !polled || !flipped_since_poll || ++pumps_since < BANNER_PUMPS)
        return;
    banner_told = true;
    const int made = open(banner_file, O_WRONLY | O_CREAT, 0644);
    if (made >= 0)
        close(made);
}

bool ends_still_hold(const uint8_t* event)
{
    return event[0] == SDL12_KEYDOWN || event[0] == SDL12_QUIT ||
           (event[0] == SDL12_ACTIVEEVENT && event[1] == 0 && (event[2] & SDL12_FOCUS_STATES));
}

void release_still_hold()
{
    still_holding = false;
    static auto unlock_audio = next_call<void (*)()>("SDL_UnlockAudio");
    unlock_audio();
}

// At the end of every pump of the events; true when the hold begins.
bool count_still_pump()
{
    if (!still_file || still_held || ++still_pumps < STILL_PUMPS)
        return false;
    still_held = still_holding = true;
    still_since = now_ms();
    // The device's thread waits at the lock: nothing of the sound goes by.
    static auto lock_audio = next_call<void (*)()>("SDL_LockAudio");
    lock_audio();
    const int made = open(still_file, O_WRONLY | O_CREAT, 0644);
    if (made >= 0)
        close(made);
    return true;
}

// SDL 2's virtual joystick, reached in the library the compatibility layer loaded.
bool attach_held_pad()
{
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!sdl2)
        return false;
    auto init_subsystem = reinterpret_cast<int (*)(uint32_t)>(dlsym(sdl2, "SDL_InitSubSystem"));
    auto attach = reinterpret_cast<int (*)(int, int, int, int)>(
        dlsym(sdl2, "SDL_JoystickAttachVirtual"));
    auto open_pad = reinterpret_cast<void* (*)(int)>(dlsym(sdl2, "SDL_JoystickOpen"));
    auto set_button = reinterpret_cast<SetButton>(dlsym(sdl2, "SDL_JoystickSetVirtualButton"));
    if (!init_subsystem || !attach || !open_pad || !set_button ||
        init_subsystem(HELD_PAD_INIT_JOYSTICK) != 0)
        return false;
    const char* count = std::getenv("VELO_PAD_BUTTONS");
    const int device = attach(0, 0, count ? std::atoi(count) : 0, 0);
    if (std::getenv("VELO_PAD_SHOW_GUID"))
        show_guid(sdl2, device);
    void* pad = device >= 0 ? open_pad(device) : nullptr;
    if (!pad)
        return false;
    // Kept open for the whole run, so the buttons stay held.
    held_pad = pad;
    set_held_button = set_button;
    late_press.file = std::getenv("VELO_PAD_PRESS_FILE");
    late_press.buttons = std::getenv("VELO_PAD_PRESS");
    const char* for_ms = std::getenv("VELO_PAD_PRESS_MS");
    late_press.for_ms = for_ms ? std::atol(for_ms) : 0;
    pthread_t thread;
    if (late_press.file && late_press.buttons &&
        (pthread_create(&thread, nullptr, press_late, nullptr) != 0 || pthread_detach(thread) != 0))
        return false;
    banner_file = std::getenv("VELO_PAD_BANNER_FILE");
    if (banner_file && !*banner_file)
        banner_file = nullptr;
    return set_buttons(std::getenv("VELO_PAD_HELD"), 1);
}

void report_wait()
{
    char line[64];
    const int n = std::snprintf(line, sizeof line, "waiting %ld\n", long(getpid()));
    if (write(STDOUT_FILENO, line, size_t(n)) != n)
        return;
    // Closing the pipe lets the test time the rest of the run.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    alarm(0);
}

} // namespace

extern "C" {

int SDL_Init(uint32_t flags)
{
    const char* deadline = std::getenv("VELO_PAD_DEADLINE_SECONDS");
    alarm(deadline ? unsigned(std::atoi(deadline)) : HELD_PAD_DEADLINE_SECONDS);
    still_file = std::getenv("VELO_PAD_STILL_FILE");
    if (still_file && !*still_file)
        still_file = nullptr;
    auto init = next_call<int (*)(uint32_t)>("SDL_Init");
    auto init_subsystem = next_call<int (*)(uint32_t)>("SDL_InitSubSystem");
    // SDL 1.2 takes its list of joysticks when that part starts, so the
    // pad is attached in between.
    const int result = init(flags & ~HELD_PAD_INIT_JOYSTICK);
    if (result != 0 || !(flags & HELD_PAD_INIT_JOYSTICK))
        return result;
    if (!attach_held_pad()) {
        std::fprintf(stderr, "held pad: cannot attach the virtual joystick\n");
        std::_Exit(3);
    }
    return init_subsystem(HELD_PAD_INIT_JOYSTICK);
}

int SDL_Flip(void* screen)
{
    still_pumps = 0;
    polls_since_flip = 0;
    flipped_since_poll = true;
    pumps_since = 0;
    static auto flip = next_call<int (*)(void*)>("SDL_Flip");
    return flip(screen);
}

// Every poll of the game reads button 0 once.
uint8_t SDL_JoystickGetButton(void* joystick, int button)
{
    if (button == 0) {
        polled = true;
        flipped_since_poll = false;
        pumps_since = 0;
    }
    if (button == 0 && ++polls_since_flip == HELD_PAD_WAIT_POLLS && !wait_reported) {
        wait_reported = true;
        report_wait();
    }
    static auto get_button = next_call<uint8_t (*)(void*, int)>("SDL_JoystickGetButton");
    return get_button(joystick, button);
}

int SDL_PollEvent(void* event)
{
    static auto poll_event = next_call<int (*)(void*)>("SDL_PollEvent");
    if (!still_holding) {
        const int got = poll_event(event);
        if (got)
            return got;
        count_pump();
        if (!count_still_pump())
            return 0;
    }
    // Held: every event is passed on as it comes, the pump never found empty.
    for (;;) {
        const int got = poll_event(event);
        if (got) {
            if (ends_still_hold(static_cast<const uint8_t*>(event)))
                release_still_hold();
            return got;
        }
        if (now_ms() - still_since > STILL_HOLD_MS) {
            release_still_hold();
            return 0;
        }
        wait_a_step();
    }
}

} // extern "C"
