// The pause's picture: the frozen screen with the keys named over it, and
// the screen given back exactly as it was.
#pragma once

// Keeps a copy of the screen, draws the overlay and shows it.
void show_pause_overlay();
// Shows the overlay again, after the window changed size.
void refresh_pause_overlay();
// Puts the kept screen back and shows it.
void hide_pause_overlay();
