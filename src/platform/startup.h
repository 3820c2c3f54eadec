// Start-up, the hand-back to the launcher, and the platform's shutdown.
#pragma once

#include <string>

// Starts SDL, the mixer and the 320x240 screen and loads the four sheets,
// showing "Loading..." as soon as the font is in. False when SDL or the
// screen could not be started; `failure` then says why.
bool start_platform(std::string& failure);

// The start-up failure path: releases what was loaded, closes the audio
// and hands the handheld back to the launcher. Returns only when that
// failed, after saying why start-up failed on stderr.
void fail_startup(const std::string& failure);

// Hands the handheld back to its launcher; returns only when that fails.
void return_to_menu();

// Stops the audio thread, then closes SDL: the only safe order, since the
// mixer's thread must not mix from anything being released.
void shut_down_platform();

// The launcher, by its absolute path, so no file of the starting folder can
// stand in for it.
constexpr const char* LAUNCHER_DIR = "/usr/gp2x";
constexpr const char* LAUNCHER_PATH = "/usr/gp2x/gp2xmenu";
