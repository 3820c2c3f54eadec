// The desktop window: its size, name, icon and full screen. None of it
// applies on the GP2X, whose screen is the game's own size.
#pragma once

// Three times the game's size with sharp pixels, unless the user's own
// SDL12COMPAT_* settings say otherwise; only a window that is shown. Before
// SDL starts.
void choose_window_scaling();
// The title and icon. Before the video mode is set.
void name_window();
// Whole-number scaling whatever size the window or screen takes. After the
// video mode is set.
void keep_scaling_whole();
void toggle_full_screen();

// The port starts on the whole screen, the picture at the largest
// whole-number scale, centred on black; the desktop opens a window.
#ifdef VELO_PORT
constexpr bool START_FULL_SCREEN = true;
#else
constexpr bool START_FULL_SCREEN = false;
#endif

constexpr const char* WINDOW_TITLE = "velo";
constexpr const char* WINDOW_ICON_FILE = "velodat/icon.bmp";
