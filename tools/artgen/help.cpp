// The nine help pages: pictures first, few words.
//
// Every page is drawn on the logical 320 x 480 screen. The game draws "X"
// in the bottom-left corner and "TAP TO CONTINUE" along the bottom, so the
// pages keep x < 40, y > 440 and everything below y 455 free.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pictures.h"

namespace art {

namespace {

// Left margin shared by the heading bar, captions, rules, cards and key rows; with the right edge
// at x 300 used throughout, it gives the content column its width of 278.
constexpr double kTextLeft = 22;
// Total shown in each page's "n / 9" counter; helpPicture's switch has one case per page, 1 to 9.
constexpr int kPages = 9;

// Paints what every page shares, and every page function calls it first so its own drawing lands
// on top: a dark vertical gradient, a faint grid, a coloured heading bar, the heading, the page
// counter and a rule under them. The bar colour cycles through the six block colours, so page 7
// reuses page 1's colour ((7 - 1) % 6 + 1 = 1).
void pageFrame(cairo_t* cr, int page, const char* heading) {
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, kScreenH);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.10, 0.12, 0.20);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.03, 0.03, 0.07);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // Faint block grid.
    for (double y = 0; y < kScreenH; y += 16)
        for (double x = 0; x < kScreenW; x += 16) {
            // Each 14-unit square sits inset by 1 inside its 16-unit cell, leaving 2-unit gaps.
            // All squares go into one path and are filled once below, so the whole grid gets a
            // single uniform 0.018 alpha.
            cairo_rectangle(cr, x + 1, y + 1, 14, 14);
        }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.018);
    cairo_fill(cr);

    // Heading with a bar in a block colour and the page count.
    const Rgb accent = blockColor((page - 1) % 6 + 1);
    // Bar 6 wide and 28 tall (y 16 to 44) at the margin; the heading starts 14 units to its right
    // so the bar and text do not touch.
    roundedRect(cr, kTextLeft, 16, 6, 28, 2);
    setRgb(cr, accent);
    cairo_fill(cr);
    setFace(cr, Face::Bold, 22);
    shadowText(cr, heading, kTextLeft + 14, 38.5, Align::Left);
    setFace(cr, Face::Condensed, 11);
    // Counter right-aligned at x 300 on a lower, smaller baseline than the heading, e.g. "3 / 9".
    shadowText(cr, std::to_string(page) + " / " + std::to_string(kPages), 300, 36, Align::Right, 0.7, 0.74, 0.85);
    // Hairline 0.8 tall at y 52 from the margin to x 300; page content starts below it.
    cairo_rectangle(cr, kTextLeft, 52, 300 - kTextLeft, 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
    cairo_fill(cr);
}

// Captions from y0 down, one line each; a line starting with '-' is drawn
// as a continuation without its bullet.
void captions(cairo_t* cr, double y0, const std::vector<std::string>& lines, double size = 12.5) {
    // The y values are baselines. A non-empty line advances 1.38 × size, so at the default 12.5
    // lines sit 17.25 apart: page 1's four captions at 382 fall on 382, 399.25, 416.5 and 433.75.
    setFace(cr, Face::Condensed, size);
    double y = y0;
    // Counts only bulleted lines, so bullet colours cycle 1..6 in order regardless of
    // continuations or blank lines.
    int bullet = 0;
    for (const std::string& line : lines) {
        if (line.empty()) {
            // An empty string adds a 0.6 × size gap and draws nothing.
            y += size * 0.6;
            continue;
        }
        bool cont = line[0] == '-';
        std::string s = cont ? line.substr(1) : line;
        if (!cont) {
            // Bullet square of side 0.72 × size whose bottom edge sits on the baseline.
            recordBlock(cr, kTextLeft, y - size * 0.72, size * 0.72, bullet % 6 + 1);
            ++bullet;
        }
        // Text starts 1.15 × size right of the margin for both bulleted and continuation lines, so
        // continuations align under the text above them.
        shadowText(cr, s, kTextLeft + size * 1.15, y, Align::Left, 0.93, 0.95, 1.0);
        y += size * 1.38;
    }
}

// Bold text with a drop shadow; the colour defaults to white.
void label(cairo_t* cr, const std::string& s, double x, double y, Align a, double size,
           double r = 1, double g = 1, double b = 1) {
    setFace(cr, Face::Bold, size);
    shadowText(cr, s, x, y, a, r, g, b);
}

// A board drawn from rows of characters: '1'..'6' blocks, '.' an empty
// playable cell, '#' an empty border cell, 'o' a border cell with a lane
// marker, ' ' nothing. Lower-case 'a'..'f' are blocks drawn dimmed.
void board(cairo_t* cr, double x, double y, double cell, const std::vector<std::string>& rows,
           bool panel = true, const std::vector<std::pair<int, int>>& lit = {}) {
    // Rows may differ in length. w is the longest row and sizes only the panel; shorter rows
    // simply draw fewer cells.
    const int h = int(rows.size());
    int w = 0;
    for (auto& r : rows) w = std::max(w, int(r.size()));
    if (panel) {
        // Panel with a 4-unit margin round the w × h cells, filled dark and outlined faintly;
        // fill_preserve keeps the path for the stroke.
        roundedRect(cr, x - 4, y - 4, w * cell + 8, h * cell + 8, 6);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Cleared blocks shine from behind.
    for (auto [i, j] : lit) {
        const double cx = x + (i + 0.5) * cell, cy = y + (j + 0.5) * cell;
        // Radial fade reaching zero alpha at 0.95 cell; the 2-cell square filled below is large
        // enough to contain it.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, cell * 0.95);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 0.85, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.8, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, cx - cell, cy - cell, 2 * cell, 2 * cell);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < int(rows[j].size()); ++i) {
            const char ch = rows[j][i];
            const double cx = x + i * cell, cy = y + j * cell;
            if (ch == ' ') continue;
            // '#' reserves a cell and draws nothing; 'o' adds a small blue dot of radius 0.18 cell
            // at the cell centre.
            if (ch == '#' || ch == 'o') {
                if (ch == 'o') {
                    cairo_pattern_t* p = cairo_pattern_create_radial(
                        cx + cell / 2, cy + cell / 2, 0, cx + cell / 2, cy + cell / 2, cell * 0.18);
                    cairo_pattern_add_color_stop_rgba(p, 0, 0.3, 0.45, 1, 1);
                    cairo_pattern_add_color_stop_rgba(p, 1, 0.0, 0.0, 1, 0);
                    cairo_set_source(cr, p);
                    cairo_arc(cr, cx + cell / 2, cy + cell / 2, cell * 0.18, 0, 2 * M_PI);
                    cairo_fill(cr);
                    cairo_pattern_destroy(p);
                }
                continue;
            }
            // Faint inset square for an empty playable cell; any other character not handled here
            // draws nothing.
            if (ch == '.') {
                cairo_rectangle(cr, cx + 0.5, cy + 0.5, cell - 1, cell - 1);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.045);
                cairo_fill(cr);
            }
            if (ch >= '1' && ch <= '6') recordBlock(cr, cx, cy, cell, ch - '0');
            if (ch >= 'a' && ch <= 'f') {
                // 'a'..'f' map to colours 1..6 like '1'..'6', then a 50 % black square over the
                // block dims it.
                recordBlock(cr, cx, cy, cell, ch - 'a' + 1);
                cairo_rectangle(cr, cx, cy, cell, cell);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
                cairo_fill(cr);
            }
        }
}

void whiteArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width = 4,
                double head = 10) {
    // The shadow is drawn offset by (1, 1.5) inside save/restore so the translation does not carry
    // over to the white arrow drawn next at the given position.
    cairo_save(cr);
    cairo_translate(cr, 1, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    arrow(cr, x0, y0, x1, y1, width, head);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    arrow(cr, x0, y0, x1, y1, width, head);
}

void checkMark(cairo_t* cr, double x, double y, double s, bool good) {
    // A new sub-path keeps the circle from being joined to any current point by a stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, s, 0, 2 * M_PI);
    // Colour 3 for a tick, colour 6 for a cross; stroke width scales with the radius s.
    setRgb(cr, good ? blockColor(3) : blockColor(6));
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, s * 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (good) {
        cairo_move_to(cr, x - s * 0.45, y + s * 0.02);
        cairo_line_to(cr, x - s * 0.1, y + s * 0.38);
        cairo_line_to(cr, x + s * 0.48, y - s * 0.35);
    } else {
        cairo_move_to(cr, x - s * 0.38, y - s * 0.38);
        cairo_line_to(cr, x + s * 0.38, y + s * 0.38);
        cairo_move_to(cr, x + s * 0.38, y - s * 0.38);
        cairo_line_to(cr, x - s * 0.38, y + s * 0.38);
    }
    cairo_stroke(cr);
    // Reset so later strokes on the page are not round-capped.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void page1(cairo_t* cr) {
    pageFrame(cr, 1, "THE BOARD");
    const double cell = 22, x0 = 50, y0 = 70;
    // A 10 × 10 grid: the 8 × 8 blocks framed by a ring of 'o' lane cells, with blank corners
    // where no lane runs. At cell 22 it spans x 50 to 270.
    board(cr, x0, y0, cell,
          {" oooooooo ",
           "o13462514o",
           "o25136443o",
           "o41652136o",
           "o36214351o",
           "o52341625o",
           "o14563212o",
           "o63125436o",
           "o25416351o",
           " oooooooo "});
    // One shot from each edge.
    whiteArrow(cr, x0 + 4.5 * cell, y0 - 18, x0 + 4.5 * cell, y0 + cell * 0.8);
    // Bottom arrow at column 2.5, starting 14 below the grid and ending 0.8 cell into the bottom
    // ring (at 9.2 cells); the others mirror this from the top, left and right.
    whiteArrow(cr, x0 + 2.5 * cell, y0 + 10 * cell + 14, x0 + 2.5 * cell, y0 + 9.2 * cell);
    whiteArrow(cr, x0 - 24, y0 + 3.5 * cell, x0 + cell * 0.8, y0 + 3.5 * cell);
    whiteArrow(cr, x0 + 10 * cell + 24, y0 + 6.5 * cell, x0 + 9.2 * cell, y0 + 6.5 * cell);

    label(cr, "SIX COLOURS, SIX SYMBOLS", 160, 324, Align::Center, 10.5, 0.85, 0.88, 1.0);
    // Six 24-unit blocks spaced 30 apart: x runs from 73 (c = 1) to 223 (c = 6), so the row spans
    // 73 to 247, centred on 160.
    for (int c = 1; c <= 6; ++c) recordBlock(cr, 160 - 3 * 30 + (c - 1) * 30 + 3, 332, 24, c);
    captions(cr, 382,
             {"8 x 8 blocks, an empty ring around them.",
              "Shoot from any of the four edges",
              "-into a row or a column.",
              "The blue dots mark the lanes."});
}

void page2(cairo_t* cr) {
    pageFrame(cr, 2, "SHOOT AND PUSH");
    const double cell = 24, x0 = 40;
    // A shot stops in front of the first block...
    label(cr, "THE SHOT STOPS AT THE FIRST BLOCK...", kTextLeft, 76, Align::Left, 10, 0.85, 0.88, 1);
    // Cells 1..3 empty, blocks at 4..7; the colour-2 block drawn next at cell 3 is the shot
    // resting in front of the first block.
    board(cr, x0, 86, cell, {"#...3441.#"});
    recordBlock(cr, x0 + 3 * cell, 86, cell, 2);
    whiteArrow(cr, x0 - 18, 86 + cell / 2, x0 + 2.9 * cell, 86 + cell / 2, 3.5, 9);

    // ...and pushes the run on by one.
    label(cr, "...AND PUSHES THE LANE ONE CELL ON", kTextLeft, 142, Align::Left, 10, 0.85, 0.88, 1);
    // The same lane after the shot: the 2 now sits at cell 4 and the run moved one cell right. The
    // arrow under it shows that direction.
    board(cr, x0, 152, cell, {"#...23441#"});
    whiteArrow(cr, x0 + 4.2 * cell, 152 + cell + 10, x0 + 8.8 * cell, 152 + cell + 10, 2.5, 7);

    // A full lane loses its far block.
    label(cr, "A FULL LANE PUSHES ITS FAR BLOCK OFF", kTextLeft, 216, Align::Left, 10, 0.85, 0.88,
          1);
    // A lane with no empty cell. The colour-1 block drawn next sits over the left border cell as
    // the incoming shot.
    board(cr, x0, 226, cell, {"#53126434#"});
    recordBlock(cr, x0, 226, cell, 1);
    whiteArrow(cr, x0 - 22, 226 + cell / 2, x0 - 2, 226 + cell / 2, 3, 7);
    // Afterwards everything has shifted right by one and the far 4 is gone; it is drawn rotated
    // past the right border.
    board(cr, x0, 274, cell, {"#15312643#"});
    // The pushed-off block tumbles away.
    cairo_save(cr);
    // Translate to the block's centre, then rotate, and draw at (-cell/2, -cell/2) so the block
    // turns about its own centre.
    cairo_translate(cr, x0 + 9.75 * cell, 274 + 1.3 * cell);
    cairo_rotate(cr, 0.45);
    recordBlock(cr, -cell / 2, -cell / 2, cell, 4);
    cairo_restore(cr);

    captions(cr, 350,
             {"Shots never pass a block: they push.",
              "An empty lane cannot be shot into.",
              "Your next block waits in the panel",
              "-at the bottom right."});
}

void page3(cairo_t* cr) {
    pageFrame(cr, 3, "WHAT CLEARS");
    const double cell = 20;
    struct Example {
        double x, y;
        std::vector<std::string> rows;
        const char* name;
        bool clears;
        // (column, row) cells of the group that clears, passed to board as its glow list.
        std::vector<std::pair<int, int>> glowCells;
    };
    const Example ex[] = {
        {40, 74, {"4.5.", "2226", "1.4.", ".3.1"}, "LINE OF THREE", true, {{0, 1}, {1, 1}, {2, 1}}},
        {190, 74, {".6..", ".55.", "25.4", "1..3"}, "L SHAPE", true, {{1, 1}, {2, 1}, {1, 2}}},
        {40, 194, {"3...", "3334", ".3..", "1.52"}, "BIGGER SHAPES", true,
         {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
        {190, 194, {"6.2.", ".6.2", "1.6.", "44.5"}, "DIAGONAL: NO", false, {}},
    };
    for (const Example& e : ex) {
        board(cr, e.x, e.y, cell, e.rows, true, e.glowCells);
        // Badge at the board's top-right corner, just past its 4-cell width.
        checkMark(cr, e.x + 4 * cell + 2, e.y - 2, 8, e.clears);
        // Centred under the 4-cell board, 20 below its bottom edge.
        label(cr, e.name, e.x + 2 * cell, e.y + 4 * cell + 20, Align::Center, 10.5);
    }
    captions(cr, 340,
             {"A block with two neighbours of its",
              "-own colour clears with them.",
              "Lines of three, L shapes and any",
              "-bigger shape built from them clear.",
              "Neighbours touch by an edge, never",
              "-by a corner."});
}

void page4(cairo_t* cr) {
    pageFrame(cr, 4, "SCORING");
    const double cell = 14;
    struct Line {
        std::vector<std::string> shape;
        const char* what;
        const char* points;
        bool good;
    };
    const Line lines[] = {
        {{"333"}, "THREE IN A LINE", "+300", true},
        {{"1111"}, "FOUR IN A LINE", "+500", true},
        {{"44", "44"}, "SQUARE OF FOUR", "+900", true},
        {{"555.6", "....6", "....6"}, "TWO GROUPS", "+1,200", true},
        {{"2.4.2"}, "SECOND MISS IN A ROW", "-100", false},
    };
    double y = 70;
    for (const Line& l : lines) {
        // One-row shapes get the same card height as two-row ones: 2 × 14 + 18 = 46, and the
        // three-row shape gets 60. With the 8-unit gaps the five cards take 284, ending at 354,
        // above the captions at 376.
        const double h = std::max(2.0, double(l.shape.size())) * cell + 18;
        roundedRect(cr, kTextLeft, y, 300 - kTextLeft, h, 7);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
        cairo_fill(cr);
        // Centres the shape vertically in its card.
        const double sy = y + (h - l.shape.size() * cell) / 2;
        board(cr, kTextLeft + 12, sy, cell, l.shape, false);
        setFace(cr, Face::Condensed, 10.5);
        shadowText(cr, l.what, kTextLeft + 90, y + h / 2 + 3.5, Align::Left, 0.88, 0.9, 1.0);
        // Gains in a lightened colour 3, the penalty in a lightened colour 6, matching checkMark's
        // good/bad colours.
        const Rgb c = l.good ? lighter(blockColor(3), 0.2) : lighter(blockColor(6), 0.25);
        label(cr, l.points, 292, y + h / 2 + 5, Align::Right, 14, c.r, c.g, c.b);
        y += h + 8;
    }
    captions(cr, 376,
             {"Bigger shapes score more.",
              "Several groups in one shot multiply.",
              "Misses in a row cost more each time;",
              "-the first one is free."});
}

// A card for one game type: a dark outlined box, a block icon in the type's colour on the left,
// the name, and two lines of text.
void modeCard(cairo_t* cr, double y, double h, const char* name, int color, const std::string& l1,
              const std::string& l2) {
    roundedRect(cr, kTextLeft, y, 300 - kTextLeft, h, 9);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill_preserve(cr);
    setRgb(cr, blockColor(color), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    recordBlock(cr, kTextLeft + 12, y + (h - 34) / 2, 34, color);
    // The text block is treated as 76 tall and centred in h. With the h of 72 used on page 5, top
    // = y - 2, and the three baselines fall at y + 28, y + 48 and y + 63.
    const double top = y + (h - 76) / 2;
    label(cr, name, kTextLeft + 58, top + 30, Align::Left, 18);
    setFace(cr, Face::Condensed, 11.5);
    shadowText(cr, l1, kTextLeft + 58, top + 50, Align::Left, 0.9, 0.92, 1.0);
    shadowText(cr, l2, kTextLeft + 58, top + 65, Align::Left, 0.9, 0.92, 1.0);
}

void page5(cairo_t* cr) {
    pageFrame(cr, 5, "GAME TYPES");
    // Cards at y 64, 144, 224 and 304; the last ends at 376, leaving room for the captions at 404.
    const double h = 72, step = h + 8;
    modeCard(cr, 64, h, "NORMAL", 4, "No limit: play as long as you like.",
             "Misses in a row cost points.");
    modeCard(cr, 64 + step, h, "HARD", 6, "Every shot must clear something:",
             "the first miss ends the game.");
    modeCard(cr, 64 + 2 * step, h, "TIMED", 2, "30 seconds on the clock.",
             "Every score adds time. See page 6.");
    modeCard(cr, 64 + 3 * step, h, "DAILY", 5, "One board a day for everyone,",
             "HARD's rules, one try. See page 7.");
    captions(cr, 404,
             {"Clear every block: COMPLETE!",
              "Each type keeps its own best score."});
}

void page6(cairo_t* cr) {
    pageFrame(cr, 6, "THE CLOCK");
    // A big clock face.
    const double cx = 100, cy = 150, r = 58;
    cairo_new_sub_path(cr);
    // A shadow disc offset (2, 3), then the rim in colour 2, then a white face at 0.84 r on top.
    cairo_arc(cr, cx + 2, cy + 3, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setRgb(cr, blockColor(2));
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_fill(cr);
    // The part of the 30 seconds already gone, shaded.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r * 0.78, -M_PI / 2, -M_PI / 2 + 2 * M_PI * 0.35);
    cairo_close_path(cr);
    setRgb(cr, lighter(blockColor(2), 0.55));
    cairo_fill(cr);
    // Twelve ticks at 30° steps, all ending at 0.8 r; every third (the quarter-hour positions)
    // starts further in, at 0.62 r. They are stroked together in one call.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        double r0 = r * (i % 3 == 0 ? 0.62 : 0.7);
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.8 * std::cos(a), cy + r * 0.8 * std::sin(a));
    }
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx, cy);
    // The hand uses the same angle as the wedge's edge, so it points at the boundary of the
    // elapsed time.
    const double a = -M_PI / 2 + 2 * M_PI * 0.35;
    cairo_line_to(cr, cx + r * 0.66 * std::cos(a), cy + r * 0.66 * std::sin(a));
    setRgb(cr, blockColor(6));
    cairo_stroke(cr);
    // Reset so later strokes are not round-capped.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 4, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_fill(cr);

    // The readout as the play screen shows it.
    roundedRect(cr, 180, 92, 118, 64, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    label(cr, "TIME LEFT", 239, 112, Align::Center, 11, 0.85, 0.88, 1);
    label(cr, "30.00", 239, 144, Align::Center, 26);

    // Clearing adds time.
    board(cr, 203, 176, 18, {"1114", ".6.5"}, true, {{0, 0}, {1, 0}, {2, 0}});
    const Rgb g = lighter(blockColor(3), 0.3);
    label(cr, "+300 POINTS", 239, 232, Align::Center, 11, g.r, g.g, g.b);
    // 300 points are three hundreds at 0.315 s each (see the caption): 3 × 0.315 = 0.945.
    label(cr, "+0.945 s", 239, 247, Align::Center, 11, g.r, g.g, g.b);
    whiteArrow(cr, 239, 256, 239, 276, 3, 7);
    // The clock after the bonus: 30 + 0.945 = 30.945, shown as 30.94.
    label(cr, "30.94", 239, 304, Align::Center, 22);

    captions(cr, 340,
             {"TIMED starts with 30 seconds.",
              "Every 100 points add 0.315 s;",
              "-misses take time away.",
              "When the clock runs out, the game",
              "-is over."});
}

// The share line's marks as shapes, one per band of a shot's points (the
// bands of shotMark in game/daily_stats.h): 0 a white square, 100..300 a
// yellow square, 400..900 an orange diamond, 1000..1900 a red circle, 2000
// and up a star. Shape and colour both grow, as in the line itself.
void shareMarkPath(cairo_t* cr, int band, double cx, double cy, double r) {
    // Clears any current path so the fill and stroke that follow use only this shape.
    cairo_new_path(cr);
    switch (band) {
        case 0:
        // Bands 0 and 1 share the rounded square; shareMark tells them apart by colour.
        case 1: roundedRect(cr, cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8, r * 0.22); break;
        case 2:
            cairo_move_to(cr, cx, cy - r * 1.08);
            cairo_line_to(cr, cx + r * 0.86, cy);
            cairo_line_to(cr, cx, cy + r * 1.08);
            cairo_line_to(cr, cx - r * 0.86, cy);
            cairo_close_path(cr);
            break;
        case 3: cairo_arc(cr, cx, cy, r * 0.95, 0, 2 * M_PI); break;
        default:
            // Ten points alternate between the outer radius 1.08 r and the inner 0.46 r, in 36°
            // steps starting at the top. The first line_to has no current point, so it acts as a
            // move_to. The star is shifted down by 0.06 r.
            for (int k = 0; k < 10; ++k) {
                const double a = -M_PI / 2 + k * M_PI / 5;
                const double rr = k % 2 ? r * 0.46 : r * 1.08;
                cairo_line_to(cr, cx + rr * std::cos(a), cy + 0.06 * r + rr * std::sin(a));
            }
            cairo_close_path(cr);
            break;
    }
}

void shareMark(cairo_t* cr, int band, double cx, double cy, double size) {
    const double r = size / 2;
    const Rgb colors[] = {{0.95, 0.95, 0.96}, {1.0, 0.80, 0.12}, {1.0, 0.52, 0.10}, {0.90, 0.16, 0.14},
                          {1.0, 0.86, 0.28}};
    // The colour index is clamped to 0..4, so bands above 4 take the star colour; shareMarkPath's
    // default case draws the star for them.
    const Rgb c = colors[std::clamp(band, 0, 4)];
    // A soft shadow, then the shape lit from the top.
    cairo_save(cr);
    // The path is built twice: once shifted by (1, 1.5) for the shadow inside save/restore, and
    // once in place for the lit fill.
    cairo_translate(cr, 1, 1.5);
    shareMarkPath(cr, band, cx, cy, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
    shareMarkPath(cr, band, cx, cy, r);
    // Vertical gradient spanning the mark's height, lighter at the top and darker at the bottom.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    const Rgb top = lighter(c, 0.25), bottom = darker(c, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // fill_preserve above kept the path, so the outline is stroked in a darker shade of the same
    // colour.
    setRgb(cr, darker(c, 0.35), 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void page7(cairo_t* cr) {
    pageFrame(cr, 7, "DAILY");
    captions(cr, 76,
             {"One board for everyone each UTC day,",
              "-by HARD's rules: a shot that clears",
              "-nothing ends the game.",
              "The first game of the day counts;",
              "-later games and earlier days are",
              "-practice: nothing of it is kept."});

    // The day's page as the game shows it: streaks over the last 30 days.
    const double top = 172, left = kTextLeft, right = 300;
    roundedRect(cr, left, top, right - left, 86, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    label(cr, "STREAK 4", left + 12, top + 18, Align::Left, 11);
    label(cr, "BEST STREAK 6", right - 12, top + 18, Align::Right, 11, 0.85, 0.88, 1);
    setFace(cr, Face::Condensed, 9);
    shadowText(cr, "LAST 30 DAYS", left + 12, top + 32, Align::Left, 0.7, 0.74, 0.85);
    // Scores of 30 days, 0 for a missed day; the last four in a row.
    const int scores[30] = {0,    0,    2100, 3400, 0,    1800, 5200, 4100, 0,    0,
                            2600, 3900, 6100, 2900, 4400, 3000, 0,    1500, 3300, 0,
                            4800, 2200, 3600, 5500, 7000, 0,    3100, 4700, 2500, 6800};
    // The base line is at y 248. Each column is (278 - 24) / 30 ≈ 8.47 wide, and bars leave a 2.4
    // gap, so each bar is about 6.07 wide.
    const double base = top + 76, column = (right - left - 24) / 30.0, bar = column - 2.4;
    cairo_rectangle(cr, left + 10, base, column * 30 + 4, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    for (int i = 0; i < 30; ++i) {
        const double x = left + 12 + i * column;
        // A zero score draws a short dash under the base line instead of a bar.
        if (scores[i] == 0) {
            // A missed day: a faint mark under the base line.
            cairo_rectangle(cr, x + 1.5, base + 3, bar - 3, 2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
            cairo_fill(cr);
            continue;
        }
        // Scaled so 7000, the table's largest score, is 36 tall; 3500 would be 18.
        const double h = 36.0 * scores[i] / 7000;
        cairo_rectangle(cr, x, base - h, bar, h);
        // The last column, today, is in colour 2; the others are light blue. Indices 26–29 are
        // non-zero after a 0 at 25, which matches "STREAK 4".
        if (i == 29) setRgb(cr, blockColor(2));
        else cairo_set_source_rgb(cr, 0.55, 0.8, 1.0);
        cairo_fill(cr);
    }
    captions(cr, 280,
             {"Days played in a row make a streak;",
              "-a day missed starts it again."});

    // The share line's marks.
    label(cr, "SHARE: ONE MARK PER SHOT", 160, 326, Align::Center, 10.5, 0.85, 0.88, 1.0);
    const char* bands[] = {"MISS", "100-300", "400-900", "1000-1900", "2000+"};
    for (int b = 0; b < 5; ++b) {
        // Five marks 55.5 apart, centred from x 50 to 272, with the band names centred under them.
        const double cx = kTextLeft + 28 + b * 55.5;
        shareMark(cr, b, cx, 350, 22);
        setFace(cr, Face::Condensed, 9.5);
        shadowText(cr, bands[b], cx, 377, Align::Center, 0.9, 0.92, 1.0);
    }
    captions(cr, 402,
             {"SHARE (C) on the day's page copies",
              "-the date, score, streak and marks."});
}

void page8(cairo_t* cr) {
    pageFrame(cr, 8, "SCORE TABLES");
    // A table as the scores screen shows it.
    roundedRect(cr, 40, 66, 240, 172, 9);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    label(cr, "<", 58, 92, Align::Center, 18);
    label(cr, ">", 262, 92, Align::Center, 18);
    label(cr, "NORMAL", 160, 92, Align::Center, 16);
    const char* names[] = {"ANNA", "Player", "MAX", "LEE", "SAM", "JO"};
    const char* scores[] = {"48,200", "35,900", "21,400", "12,300", "9,800", "4,100"};
    setFace(cr, Face::Condensed, 12);
    for (int i = 0; i < 6; ++i) {
        double y = 118 + i * 19;
        // The second row, "Player", is highlighted in colour 4 at 55 % alpha as the new entry.
        if (i == 1) {
            roundedRect(cr, 52, y - 13, 216, 18, 4);
            setRgb(cr, blockColor(4), 0.55);
            cairo_fill(cr);
        }
        // Ranks are right-aligned at 66, names left-aligned at 74 and scores right-aligned at 254,
        // so each column lines up whatever the text widths.
        shadowText(cr, std::to_string(i + 1) + ".", 66, y, Align::Right, 0.7, 0.74, 0.85);
        shadowText(cr, names[i], 74, y, Align::Left);
        shadowText(cr, scores[i], 254, y, Align::Right);
    }
    // The name entry.
    label(cr, "GAME OVER", 160, 272, Align::Center, 16);
    roundedRect(cr, 82, 284, 156, 30, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    label(cr, "Player", 90, 305, Align::Left, 15);
    // The text cursor sits at a fixed 54 units after the name's start; it is not measured from the
    // text.
    cairo_rectangle(cr, 90 + 54, 292, 2, 16);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // A Return key.
    roundedRect(cr, 246, 286, 50, 26, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    setFace(cr, Face::Bold, 9);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    // Plain text rather than shadowText, in dark ink on the light key.
    text(cr, "RETURN", 271, 302.5, Align::Center);

    captions(cr, 346,
             {"Each game type keeps its ten best",
              "-results. Tap < and > to turn tables.",
              "After a game, type your name and",
              "-press Return, or tap the lower screen."});
}

// A key cap: a light rounded box with the key's name, from x; returns the
// x just past it.
double keyCap(cairo_t* cr, const std::string& name, double x, double baseline) {
    // The width is the label's measured width plus 8, but at least 14, so single letters get
    // square-ish caps. For a 14-wide cap, the next key starts 17 further on.
    setFace(cr, Face::Bold, 8.5);
    const double w = std::max(14.0, textWidth(cr, name) + 8);
    roundedRect(cr, x, baseline - 10.5, w, 14, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    text(cr, name, x + w / 2, baseline, Align::Center);
    // The 3-unit gap between caps is included in the returned x.
    return x + w + 3;
}

// A pad's button drawn right-aligned to x: "A" and "B" as round buttons in
// their usual colours, "+" as the cross, "L" as the left stick, other names
// as dark pills. Returns the x just before it.
double padCap(cairo_t* cr, const std::string& name, double right, double baseline) {
    const double cy = baseline - 3.5;
    // A dark disc of radius 6.5 ringed in green for A or red for B. At 13 wide plus a 3 gap, the
    // next button's right edge is 16 to the left.
    if (name == "A" || name == "B") {
        const double cx = right - 6.5;
        cairo_arc(cr, cx, cy, 6.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.18);
        cairo_fill_preserve(cr);
        if (name == "A") cairo_set_source_rgb(cr, 0.35, 0.85, 0.4);
        else cairo_set_source_rgb(cr, 0.95, 0.35, 0.3);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        setFace(cr, Face::Bold, 8.5);
        text(cr, name, cx, baseline, Align::Center);
        return right - 16;
    }
    // Two white 13 × 4.4 bars crossing at the button centre.
    if (name == "+") {
        const double cx = right - 6.5;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        roundedRect(cr, cx - 6.5, cy - 2.2, 13, 4.4, 1);
        cairo_fill(cr);
        roundedRect(cr, cx - 2.2, cy - 6.5, 4.4, 13, 1);
        cairo_fill(cr);
        return right - 16;
    }
    // A white disc with a dark inner disc of radius 3.5.
    if (name == "L") {
        const double cx = right - 6.5;
        cairo_arc(cr, cx, cy, 6.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 3.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.3, 0.32, 0.4);
        cairo_fill(cr);
        return right - 16;
    }
    setFace(cr, Face::Bold, 8);
    // A pill 14 tall with corner radius 7 (half the height), 10 wider than its label. The return
    // value includes a 3-unit gap.
    const double w = textWidth(cr, name) + 10;
    roundedRect(cr, right - w, baseline - 10.5, w, 14, 7);
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.18);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    text(cr, name, right - w / 2, baseline, Align::Center);
    return right - w - 3;
}

void page9(cairo_t* cr) {
    pageFrame(cr, 9, "CONTROLS");
    constexpr double kDoesX = 140;
    constexpr double kPadRight = 300;
    struct Row {
        const char* group;  // a heading over the row, or null
        std::vector<std::string> keys;
        const char* does;
        // Listed right to left because padCap places each button left of the previous one: {"L",
        // "+"} puts L at x 300 and the cross to its left.
        std::vector<std::string> pad;  // right to left
    };
    // Arrows as they read on the keys.
    const std::string left = "\u2190", up = "\u2191", right = "\u2192", down = "\u2193";
    const Row rows[] = {
        {"PLAY", {"MOUSE"}, "hold an edge, release to shoot", {}},
        {nullptr, {left, up, right, down}, "aim round the edges", {"L", "+"}},
        {nullptr, {"SPACE", "RETURN"}, "shoot from the aim", {"A"}},
        {nullptr, {"P"}, "pause: to the menu", {"B", "START"}},
        {"MENU", {"N", "H", "T", "D"}, "start a game (D: DAILY)", {}},
        {nullptr, {"R", "SPACE", "RETURN"}, "resume the game", {"START"}},
        {nullptr, {up, down, "RETURN"}, "frame a button, choose", {"A", "+"}},
        {nullptr, {"S", "F1"}, "score tables, help", {}},
        {"SCORES, HELP, DAILY PAGE", {left, right}, "turn pages, days", {"RB", "LB", "+"}},
        {nullptr, {"BACKSPACE"}, "back to the menu", {"B"}},
        {"DAILY PAGE", {"D", "C"}, "play or practice; share", {"Y", "A"}},
        {nullptr, {"P"}, "posting on/off, your name", {"X"}},
        {nullptr, {"DELETE"}, "delete my results", {"BACK"}},
        {nullptr, {"Y", "N"}, "post results? yes, no", {"B", "A"}},
        {"GAME OVER, YOUR NAME", {"SPACE", "RETURN"}, "your name (DAILY: its page)", {"A"}},
        {nullptr, {}, "pad: pick a letter, keep it", {"A", "+"}},
        {nullptr, {"BACKSPACE"}, "erase a letter", {"B"}},
        {nullptr, {"RETURN"}, "confirm the name", {"START"}},
        {"EVERYWHERE", {"M"}, "sound on/off", {}},
        {nullptr, {"F11", "ALT+RETURN"}, "fullscreen on/off", {}},
        {nullptr, {"ESC"}, "save and quit", {}},
    };
    // Each row advances 14 and each group heading adds 15 more (2 + 13). With 21 rows and 6
    // headings, the last row's baseline is 64 + 6 × 15 + 20 × 14 = 434.
    double y = 64;
    int group = 0;
    for (const Row& row : rows) {
        if (row.group) {
            // Rows and groups packed so that every key fits above the hint.
            y += 2;
            // group counts headings, so the six headings take the six block colours in turn,
            // lightened.
            const Rgb accent = lighter(blockColor(group % 6 + 1), 0.35);
            label(cr, row.group, kTextLeft, y, Align::Left, 9.5, accent.r, accent.g, accent.b);
            y += 13;
            ++group;
        }
        double x = kTextLeft + 6;
        // Keys run rightwards from the margin and pad buttons leftwards from x 300; long key rows
        // may reach into the hint column.
        for (const std::string& key : row.keys) x = keyCap(cr, key, x, y);
        double padX = kPadRight;
        for (const std::string& button : row.pad) padX = padCap(cr, button, padX, y);
        setFace(cr, Face::Condensed, 9.5);
        // A row with no keys starts its hint at the key column instead of kDoesX.
        shadowText(cr, row.does, row.keys.empty() ? kTextLeft + 6 : kDoesX, y, Align::Left, 0.93, 0.95, 1.0);
        y += 14;
    }
}

}  // namespace

// The pages draw in 320 × 480 logical coordinates onto the 512 × 1024 canvas. A page number
// outside 1..9 returns the canvas with no page drawn on it.
Canvas helpPicture(int page) {
    Canvas c = makeScreenCanvas(512, 1024);
    switch (page) {
        case 1: page1(c.cr); break;
        case 2: page2(c.cr); break;
        case 3: page3(c.cr); break;
        case 4: page4(c.cr); break;
        case 5: page5(c.cr); break;
        case 6: page6(c.cr); break;
        case 7: page7(c.cr); break;
        case 8: page8(c.cr); break;
        case 9: page9(c.cr); break;
    }
    return c;
}

}  // namespace art
