// The four image sheets and the rectangle copy that makes every picture;
// where each picture lies in them is layout/sheet_layout.h.
#pragma once

#include "layout/sheet_layout.h"

#include <string>

struct SDL_Surface;

extern SDL_Surface* screen;
extern SDL_Surface* font_sheet;
extern SDL_Surface* tile_sheet;
extern SDL_Surface* picture_sheet;
extern SDL_Surface* backdrop_sheet;

void blit_rect(SDL_Surface* src, SDL_Surface* dst, int sx, int sy, int dx, int dy, int w, int h);
void clear_screen();
void clear_rect(int x0, int y0, int x1, int y1);
void flip_screen();
// Saves the screen as a BMP file; false, with the reason, when it cannot.
bool save_screen(const char* file, std::string& error);
// Sends every copy through SDL's general blitter, so the replay tool can
// compare its pictures with the plain-row copies.
void use_general_blit_only(bool only);

// Conveniences over blit_rect onto the screen.
void draw_picture(const PictureRegion& pic, int dx, int dy);
void draw_picture(const PictureRegion& pic);
void draw_tile_cell(int cell, int col, int row);
void draw_field_backdrop(int k);
void draw_panel_backdrop(int p);
