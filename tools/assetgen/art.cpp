// The palette and the pixel art kept as text in assets/.
#include "assetgen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Ends the program, so the code after a failed check may rely on the check having held.
static void fail(const std::string& where, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
    std::exit(1);
}

// Lines "LETTER NAME RRGGBB"; '#' starts a comment.
Palette load_palette(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot open");
    Palette p;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Without a '#', find gives npos and substr keeps the whole line. One that is blank or all
        // comment then yields no letter and is skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream ls(line);
        std::string letter, name, hex;
        if (!(ls >> letter))
            continue;
        // '.' cannot name a colour because the art uses it for see-through pixels.
        if (!(ls >> name >> hex) || letter.size() != 1 || hex.size() != 6 || letter == ".")
            fail(path + ":" + std::to_string(n), "expected LETTER NAME RRGGBB");
        // The top byte is set to FF, fully opaque: "102030" becomes 0xFF102030.
        uint32_t c = 0xFF000000u | static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        // Letter and name must each be new, since the colour is stored under both: art rows look
        // it up by letter, pal by name.
        if (p.by_letter.count(letter[0]) || p.by_name.count(name))
            fail(path + ":" + std::to_string(n), "duplicate colour");
        p.by_letter[letter[0]] = c;
        p.by_name[name] = c;
    }
    return p;
}

uint32_t pal(const Palette& p, const char* name)
{
    auto it = p.by_name.find(name);
    // A missing name stops the program rather than giving some default colour.
    if (it == p.by_name.end())
        fail("palette", std::string("no colour named ") + name);
    return it->second;
}

// Blocks "art NAME W H" followed by H rows of W letters ('.' is see-through),
// or "art NAME W H mirror OTHER" for a left-right mirror of an earlier piece.
std::map<std::string, Image> load_art(const std::string& path, const Palette& p)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot open");
    std::map<std::string, Image> art;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Blank lines and '#' lines are skipped only between pieces. Inside a piece each line
        // counts as a row, where '#' is looked up like any other letter.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string word, name, mirror, other;
        int w = 0, h = 0;
        if (!(ls >> word >> name >> w >> h) || word != "art" || w <= 0 || h <= 0)
            fail(path + ":" + std::to_string(n), "expected: art NAME W H");
        if (art.count(name))
            fail(path + ":" + std::to_string(n), "duplicate " + name);
        Image img = make_image(w, h);
        if (ls >> mirror) {
            // Pieces are stored only once complete, so OTHER has to come earlier in the file and a
            // piece cannot mirror itself.
            if (mirror != "mirror" || !(ls >> other) || !art.count(other))
                fail(path + ":" + std::to_string(n), "expected: mirror EARLIER-NAME");
            const Image& src = art[other];
            if (src.w != w || src.h != h)
                fail(path + ":" + std::to_string(n), "size differs");
            // Column x takes column w - 1 - x: with w = 4, columns 0, 1, 2, 3 read 3, 2, 1, 0. A
            // mirror has no rows of its own, so the next line read is a new piece.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    put_px(img, x, y, get_px(src, w - 1 - x, y));
            art[name] = img;
            continue;
        }
        for (int y = 0; y < h; ++y) {
            if (!std::getline(in, line))
                fail(path, "art " + name + " ends early");
            // Rows advance the same counter as headers, so later messages still name the right
            // line of the file.
            ++n;
            // Only the first w characters are used, so anything after them, such as trailing
            // spaces, is ignored.
            if (static_cast<int>(line.size()) < w)
                fail(path + ":" + std::to_string(n), "row shorter than " + std::to_string(w));
            for (int x = 0; x < w; ++x) {
                char ch = line[x];
                // A see-through pixel is left as make_image made it.
                if (ch == '.')
                    continue;
                auto it = p.by_letter.find(ch);
                if (it == p.by_letter.end())
                    fail(path + ":" + std::to_string(n), std::string("unknown letter ") + ch);
                put_px(img, x, y, it->second);
            }
        }
        art[name] = img;
    }
    return art;
}
