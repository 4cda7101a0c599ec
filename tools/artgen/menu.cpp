// The title logo and the three layers of the menu.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pictures.h"

namespace art {

namespace {

// The menu rows in logical coordinates. Each button sits inside the band
// of heights that starts its action, on the left half of the screen.
struct Row {
    // Drawn by buttonTextPicture in the bold face at kLabelX, one unit below the vertical middle
    // of its button.
    const char* label;
    // Drawn by menuTextPicture in the condensed face, 13 units below the middle of the button, so
    // it sits under the label and inside the button.
    const char* hint;
    // In screen logical units; every row's button is 40 tall, and buttonsPicture,
    // buttonTextPicture and menuTextPicture all derive heights from bottom minus top.
    double top, bottom;  // the button
};
// The order matters: buttonsPicture chooses each icon by the row's index, so moving a row here
// moves its label and hint but not its icon.
const Row kRows[] = {
    {"NORMAL", "PLAY AT YOUR OWN PACE", 174, 214},   // band 161-217
    {"HARD", "NO MISSES ALLOWED", 222, 262},         // band 218-265
    {"TIMED", "RACE THE CLOCK", 270, 310},           // band 266-313
    {"DAILY", "ONE BOARD EACH DAY", 318, 358},  // band 314-365
    {"SCORES", "TEN BEST OF EACH", 374, 414},        // band 366-418
    {"HELP", "HOW TO PLAY", 424, 464},               // band 419-470
};
// The right edge of 156 keeps the buttons and the NEW GAME rule left of the 158 to 162 gap that
// main checks in the menu text.
constexpr double kButtonLeft = 12, kButtonRight = 156;
// The icon is centred 21 units from the button's left edge (x = 33), and its radius is at most 13,
// so its right edge reaches 46 and the text begins 8 units past it.
constexpr double kLabelX = 54;  // text starts right of the icon

// Draws a white disc, then an inner disc at 0.78 r in block colour 4, then twelve ticks and two
// round-capped hands; the line cap is set back to butt at the end so later strokes keep square
// ends.
void clockIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
    setRgb(cr, blockColor(4));
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Ticks are 30 degrees apart; the four with i divisible by 3 start at 0.5 r instead of 0.6 r,
    // so the quarter marks are longer.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        double r0 = r * (i % 3 == 0 ? 0.5 : 0.6);
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.7 * std::cos(a), cy + r * 0.7 * std::sin(a));
    }
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.14);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.55);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.38, cy + r * 0.1);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Fills symbol 5 twice: first offset by (1, 1.5) in 35% black as a shadow, then in place in block
// colour 2 with an outline at half its brightness.
void starIcon(cairo_t* cr, double cx, double cy, double r) {
    symbolPath(cr, 5, cx + 1, cy + 1.5, r * 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    symbolPath(cr, 5, cx, cy, r * 2);
    setRgb(cr, blockColor(2));
    cairo_fill_preserve(cr);
    setRgb(cr, darker(blockColor(2), 0.5));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// A calendar leaf: a block-coloured header with two rings, and a blank
// below it where the menu writes today's day of the month as it runs.
void calendarIcon(cairo_t* cr, double cx, double cy, double r) {
    // The leaf reaches 0.9 r above the centre and 1.0 r below it; for r = 12 it is 24 wide and
    // 22.8 tall, with its top at cy minus 10.8.
    const double x = cx - r, y = cy - r * 0.9, w = 2 * r, h = 1.9 * r;
    roundedRect(cr, x + 1, y + 1.5, w, h, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The square header band starts 2 units down. The 5 tall rounded strip drawn next covers the
    // top edge, so the header gets rounded top corners and a square bottom edge.
    cairo_rectangle(cr, x, y + 2, w, h * 0.3);
    setRgb(cr, blockColor(1));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, 5, 3);
    cairo_fill(cr);
    // Each ring is a 2.4 by 6 bar set 0.45 r either side of the centre. It starts 2.5 above the
    // leaf's top, so it pokes out over the header.
    for (double rx : {cx - r * 0.45, cx + r * 0.45}) {
        cairo_rectangle(cr, rx - 1.2, y - 2.5, 2.4, 6);
        setRgb(cr, darker(blockColor(1), 0.5));
        cairo_fill(cr);
    }
}

// A disc in block colour 3 with a white rim and a bold question mark scaled to the radius.
void helpIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setRgb(cr, blockColor(3));
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    setFace(cr, Face::Bold, r * 1.45);
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, "?", cx, cy + r * 0.52, Align::Center);
}

}  // namespace

// The 512 by 256 canvas is scaled so that the drawing below works in 280 by 135 units.
Canvas logoPicture() {
    // Drawn in the 280 x 135 units of the quad the logo is shown on.
    Canvas c = makeCanvas(512, 256);
    cairo_t* cr = c.cr;
    cairo_scale(cr, 512 / 280.0, 256 / 135.0);

    const char* letters[] = {"Q", "U", "A", "R", "V"};
    const int colors[] = {1, 2, 3, 4, 5};
    const double size = 50, gap = 4.5;
    // Five 50 unit letters with four 4.5 gaps span 268 units, so left = (280 minus 268) / 2 = 6.
    const double left = (280 - (5 * size + 4 * gap)) / 2;
    // A soft shadow the whole row sits on.
    cairo_save(cr);
    // The radial fade has a 135 unit radius and is squashed to 0.12 of its height, giving a flat
    // ellipse 270 wide and about 32 tall under the row at y = 94.
    cairo_translate(cr, 140, 94);
    cairo_scale(cr, 1, 0.12);
    cairo_pattern_t* sh = cairo_pattern_create_radial(0, 0, 0, 0, 0, 135);
    cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
    cairo_set_source(cr, sh);
    cairo_arc(cr, 0, 0, 135, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    cairo_restore(cr);

    for (int i = 0; i < 5; ++i) {
        const double x = left + i * (size + gap);
        // The lift follows a half sine across the five letters. The middle letter lifts the full
        // 10 units to y = 28, and the end letters lift about 3.1 units to y of about 34.9.
        const double lift = 10 * std::sin((i + 0.5) * M_PI / 5);  // a gentle arch
        const double y = 38 - lift;
        // Tilt runs from minus 0.09 to plus 0.09 radians, so the middle letter stands upright.
        const double tilt = (i - 2) * 0.045;
        // Each letter is saved and restored so that its translate and rotate do not build up from
        // one letter to the next.
        cairo_save(cr);
        cairo_translate(cr, x + size / 2, y + size / 2);
        cairo_rotate(cr, tilt);
        // Drop shadow, block body, then the letter in place of the symbol.
        roundedRect(cr, -size / 2 + 2, -size / 2 + 3.5, size, size, 5);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        const Rgb base = blockColor(colors[i]);
        roundedRect(cr, -size / 2, -size / 2, size, size, 5);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, -size / 2, 0, size / 2);
        Rgb top = lighter(base, 0.25), bottom = darker(base, 0.22);
        cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        setRgb(cr, darker(base, 0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Bevel highlight.
        roundedRect(cr, -size / 2 + 2.5, -size / 2 + 2.5, size - 5, size - 5, 3.5);
        setRgb(cr, lighter(base, 0.5), 0.7);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        roundedRect(cr, -size / 2 + 4, -size / 2 + 4, size - 8, size * 0.4, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_fill(cr);

        setFace(cr, Face::Bold, 40);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, letters[i], &ext);
        // Centres the letter's ink box on the block's centre using its bearings, not its advance,
        // so Q and V sit equally centred.
        const double tx = -ext.x_bearing - ext.width / 2;
        const double ty = -ext.y_bearing - ext.height / 2;
        // The same glyph is filled first at an offset of (1.5, 2.2) in a darkened block colour as
        // a shadow, then in white with an outline.
        cairo_move_to(cr, tx + 1.5, ty + 2.2);
        cairo_text_path(cr, letters[i]);
        setRgb(cr, darker(base, 0.6), 0.7);
        cairo_fill(cr);
        cairo_move_to(cr, tx, ty);
        cairo_text_path(cr, letters[i]);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        setRgb(cr, darker(base, 0.45), 0.8);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // All six blocks in a row beneath the name.
    const double ms = 14, mgap = 4;
    // Six 14 unit blocks with five 4 unit gaps span 104 units, so mleft = 140 minus 52 = 88 and
    // the row runs from 88 to 192.
    const double mleft = 140 - (6 * ms + 5 * mgap) / 2;
    for (int k = 0; k < 6; ++k) {
        const double mx = mleft + k * (ms + mgap);
        roundedRect(cr, mx + 1, 104 + 1.5, ms, ms, 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        recordBlock(cr, mx, 104, ms, k + 1);
    }
    return c;
}

Canvas buttonsPicture() {
    Canvas c = makeScreenCanvas(512, 1024);
    cairo_t* cr = c.cr;
    int i = 0;
    for (const Row& row : kRows) {
        // Every button is 144 by 40.
        const double x = kButtonLeft, y = row.top, w = kButtonRight - kButtonLeft,
                     h = row.bottom - row.top;
        // Shadow, dark glassy body, light rim.
        roundedRect(cr, x + 1.5, y + 2.5, w, h, 9);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        roundedRect(cr, x, y, w, h, 9);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgba(body, 0, 0.16, 0.17, 0.22, 0.72);
        cairo_pattern_add_color_stop_rgba(body, 1, 0.04, 0.04, 0.07, 0.82);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        roundedRect(cr, x + 2, y + 2, w - 4, h * 0.45, 7);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        cairo_fill(cr);

        // The icon well on the left.
        const double cx = x + 21, cy = y + h / 2;
        // The index picks the icon: rows 0 and 1 show blocks 4 and 6, then clock, calendar, star
        // and help.
        switch (i) {
            // A 26 unit block square centred on the icon point.
            case 0: recordBlock(cr, cx - 13, cy - 13, 26, 4); break;
            case 1: recordBlock(cr, cx - 13, cy - 13, 26, 6); break;
            case 2: clockIcon(cr, cx, cy, 13); break;
            case 3: calendarIcon(cr, cx, cy, 12); break;
            case 4: starIcon(cr, cx, cy, 13); break;
            case 5: helpIcon(cr, cx, cy, 12); break;
        }
        ++i;
    }
    return c;
}

Canvas buttonTextPicture() {
    Canvas c = makeScreenCanvas(512, 1024);
    cairo_t* cr = c.cr;
    setFace(cr, Face::Bold, 17);
    for (const Row& row : kRows) {
        const double h = row.bottom - row.top;
        // For NORMAL the label sits at 174 + 20 + 1 = 195.
        shadowText(cr, row.label, kLabelX, row.top + h * 0.5 + 1, Align::Left);
    }
    return c;
}

Canvas menuTextPicture() {
    Canvas c = makeScreenCanvas(512, 1024);
    cairo_t* cr = c.cr;

    // Hints under each label.
    setFace(cr, Face::Condensed, 7.6);
    for (const Row& row : kRows) {
        const double h = row.bottom - row.top;
        // For NORMAL the hint sits at 174 + 20 + 13 = 207, above the button's bottom at 214.
        shadowText(cr, row.hint, kLabelX, row.top + h * 0.5 + 13, Align::Left, 0.85, 0.88, 0.95);
    }

    // "NEW GAME" over the three game rows, with a rule to its right.
    setFace(cr, Face::Bold, 10);
    // Sits at 168, above the NORMAL button's top at 174.
    shadowText(cr, "NEW GAME", kButtonLeft + 2, 168, Align::Left);
    // The rule starts 6 units after the measured text and runs to kButtonRight.
    const double ruleX = kButtonLeft + 2 + textWidth(cr, "NEW GAME") + 6;
    // The shadow strip is offset half a unit right and about 0.7 units down from the white rule
    // drawn after it.
    cairo_rectangle(cr, ruleX + 0.5, 164.2, kButtonRight - ruleX, 1.3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_rectangle(cr, ruleX, 163.5, kButtonRight - ruleX, 1.1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);

    // The right half resumes a game in progress.
    const double cx = 240, cy = 250;
    cairo_new_sub_path(cr);
    // A dark ring offset by (1, 1.5) as the ring's shadow.
    cairo_arc(cr, cx + 1, cy + 1.5, 24, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 24, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Play triangle.
    cairo_move_to(cr, cx - 7 + 1, cy - 11 + 1.5);
    cairo_line_to(cr, cx + 12 + 1, cy + 1.5);
    cairo_line_to(cr, cx - 7 + 1, cy + 11 + 1.5);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 7, cy - 11);
    cairo_line_to(cr, cx + 12, cy);
    cairo_line_to(cr, cx - 7, cy + 11);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    setFace(cr, Face::Bold, 13);
    shadowText(cr, "RESUME", cx, cy + 44, Align::Center);
    setFace(cr, Face::Condensed, 8);
    shadowText(cr, "TAP THIS SIDE", cx, cy + 57, Align::Center, 0.9, 0.92, 1.0);
    return c;
}

// Maps the logical x range to pixel columns with floor and ceil, so partly covered pixels are
// included. It then returns false on the first pixel in those columns, in any row, whose top byte,
// the alpha, is nonzero.
bool clearBetween(const Canvas& canvas, double from, double to) {
    // Flushing first makes sure pending cairo drawing is in the image data before it is read.
    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    const int x0 = int(std::floor(from * canvas.width / kScreenW));
    const int x1 = int(std::ceil(to * canvas.width / kScreenW));
    for (int y = 0; y < canvas.height; ++y) {
        // Rows are found by stride, not by width times 4, because the surface may pad each row.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        // Clamping the columns to the canvas keeps a range that extends past either edge from
        // reading outside the row.
        for (int x = std::max(0, x0); x < std::min(canvas.width, x1); ++x)
            if ((row[x] >> 24) != 0) return false;
    }
    return true;
}

}  // namespace art
