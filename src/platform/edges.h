// The platform edges that differ between the game and the replay tool:
// how buttons are polled, how fixed pauses pass, how flips are paced, and
// what is traced. One table is chosen at start-up; the game code calls
// only these functions, never the table's entries directly.
#pragma once

#include <cstdint>

struct GameState;

constexpr int BTN_COUNT = 19;

enum TitleFlip { FLIP_ANIMATION, FLIP_SWAY };

struct PlatformEdges {
    // Fills one snapshot of every button (1 pressed, 0 released).
    void (*poll)(uint8_t buttons[BTN_COUNT]);
    // A fixed pause of the game (intro, set-up, banners).
    void (*pause)(int ms);
    // Called after every flip of a title animation step or sway pass.
    void (*title_step_flipped)(TitleFlip kind);
    // Called after the flip that ends every play frame, before its poll.
    void (*frame_flipped)(const GameState& s);

    // Trace; any entry may be null.
    void (*trace_title)();
    void (*trace_music)(const char* file, int loops);
    void (*trace_halt)();
    void (*trace_volume)(int value);
    void (*trace_sfx)(const char* name);
    void (*trace_setup)(const GameState& s);
    void (*trace_banner)(const char* name);
    void (*trace_startup_failed)();
};

// Chosen once, before start-up.
extern const PlatformEdges* platform_edges;

void edge_pause(int ms);
void edge_title_step_flipped(TitleFlip kind);
void edge_frame_flipped(const GameState& s);
void trace_title();
void trace_music(const char* file, int loops);
void trace_halt();
void trace_volume(int value);
void trace_sfx(const char* name);
void trace_setup(const GameState& s);
void trace_banner(const char* name);
void trace_startup_failed();
