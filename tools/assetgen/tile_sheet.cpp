// The tile strip: the seven map tiles, then the six sprite cells.
#include "assetgen.h"

#include "layout/sheet_layout.h"

#include <cstdio>
#include <cstdlib>

// clang-format off
static const char* TILE_ART[TILE_SHEET_CELLS] = {
    "tile-empty",   "tile-brick",  "tile-hole",    "tile-ladder", "tile-rope",
    "tile-gold",    "tile-stone",  "player-front", "guard-front", "player-left",
    "guard-left",   "player-right", "guard-right",
};
// clang-format on

Image build_tile_sheet(const std::map<std::string, Image>& art)
{
    Image sheet = make_image(TILE_SHEET_MIN_W, TILE_SHEET_MIN_H);
    // A piece's place in TILE_ART is its cell number on the sheet, so other code can pick tiles by
    // index.
    for (int n = 0; n < TILE_SHEET_CELLS; ++n) {
        auto it = art.find(TILE_ART[n]);
        // A missing or wrongly sized piece ends the run, since an empty or clipped cell would
        // otherwise go unnoticed into the sheet and the pictures built from it.
        if (it == art.end() || it->second.w != CELL_PX_SHEET || it->second.h != CELL_PX_SHEET) {
            std::fprintf(stderr, "tiles: need an 8x8 piece named %s\n", TILE_ART[n]);
            std::exit(1);
        }
        copy_image(sheet, it->second, 0, 0, CELL_PX_SHEET, CELL_PX_SHEET, n * CELL_PX_SHEET, 0);
    }
    return sheet;
}
