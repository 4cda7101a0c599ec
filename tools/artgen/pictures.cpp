#include "pictures.h"

#include <cmath>
#include <string>

namespace art {

Canvas blockPicture(int color) {
    Canvas c = makeCanvas(64, 64);
    recordBlock(c.cr, 0, 0, 64, color);
    return c;
}

Canvas particlePicture() {
    // A soft white dot: the lane markers are this dot tinted blue.
    Canvas c = makeCanvas(32, 32);
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 15.5);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(c.cr, p);
    cairo_paint(c.cr);
    cairo_pattern_destroy(p);
    return c;
}

Canvas gradientPicture() {
    // The panel's fill: white at the top edge of each quad fading to a
    // light grey, so the tint reads as a lit surface. Row 0 of the canvas is
    // the top (t = 1 once loaded).
    Canvas c = makeCanvas(16, 128);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 128);
    // A bright rim along the top edge, then an even fall-off.
    cairo_pattern_add_color_stop_rgb(p, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.025, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.045, 0.88, 0.88, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.6, 0.6, 0.6);
    cairo_set_source(c.cr, p);
    cairo_paint(c.cr);
    cairo_pattern_destroy(p);
    return c;
}

Canvas backgroundPicture() {
    // Light neutral pattern under the menu's colour tint: soft diagonal
    // bands with a faint grid of rounded tiles.
    Canvas c = makeScreenCanvas(512, 1024);
    cairo_t* cr = c.cr;
    cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, kScreenH);
    cairo_pattern_add_color_stop_rgb(base, 0, 0.92, 0.92, 0.92);
    cairo_pattern_add_color_stop_rgb(base, 1, 0.55, 0.55, 0.55);
    cairo_set_source(cr, base);
    cairo_paint(cr);
    cairo_pattern_destroy(base);

    const double cell = 32;
    for (int row = 0; row * cell < kScreenH; ++row)
        for (int col = 0; col * cell < kScreenW; ++col) {
            double x = col * cell, y = row * cell;
            // Tiles fade in and out along the diagonal.
            double d = std::sin((col + row) * 0.55) * 0.5 + 0.5;
            roundedRect(cr, x + 3, y + 3, cell - 6, cell - 6, 5);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.10 + 0.18 * d);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    // Broad diagonal light bands.
    for (int i = -8; i < 20; i += 3) {
        double x = i * 40.0;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 40, 0);
        cairo_line_to(cr, x + 40 - kScreenH, kScreenH);
        cairo_line_to(cr, x - kScreenH, kScreenH);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
        cairo_fill(cr);
    }
    return c;
}

}  // namespace art
