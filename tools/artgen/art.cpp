/*
 * Implements the drawing kit declared in art.h on top of cairo and FreeType. Canvases are ARGB32
 * image surfaces whose text is drawn with grey antialiasing and no hinting. The two typefaces are
 * opened once through a lazily started FreeType library and cached as cairo font faces. A caller
 * makes a canvas, draws on its cairo context with the helpers, writes it with writeTga (or
 * writePng for a look) and frees it. writeTga turns cairo's premultiplied pixels into straight
 * alpha and bleeds colour into transparent texels before it emits the TGA header and the BGRA
 * texels.
 */
#include "art.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace art {

namespace {

// Indexed directly by block colour 1..6. Entry 0 only fills the slot, and blockColor never returns
// it, because anything outside 1..6 goes to mid grey.
const Rgb kPalette[7] = {
    {0, 0, 0},
    {255 / 255.0, 117 / 255.0, 0 / 255.0},    // orange
    {247 / 255.0, 192 / 255.0, 0 / 255.0},    // yellow
    {0 / 255.0, 203 / 255.0, 67 / 255.0},     // green
    {0 / 255.0, 126 / 255.0, 240 / 255.0},    // blue
    {168 / 255.0, 0 / 255.0, 240 / 255.0},    // purple
    {248 / 255.0, 0 / 255.0, 0 / 255.0},      // red
};

// One FreeType library serves the whole run. It is started by the static initialiser on first use,
// and a failure to start ends the program, since no text could be drawn.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            std::fprintf(stderr, "artgen: FreeType failed to start\n");
            std::exit(1);
        }
        return l;
    }();
    return lib;
}

// Opens face index 0 of the font file and wraps it as a cairo font face with no extra load flags.
// An unreadable path ends the program with a message instead of falling back to some other font.
cairo_font_face_t* loadFace(const char* path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library(), path, 0, &face) != 0) {
        std::fprintf(stderr, "artgen: cannot open the typeface %s\n", path);
        std::exit(1);
    }
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

// The first call initialises both statics in order, so both faces are loaded then; every later
// call returns the cached pointers.
cairo_font_face_t* face(Face which) {
    static cairo_font_face_t* bold = loadFace(kBoldFontPath);
    static cairo_font_face_t* condensed = loadFace(kCondensedFontPath);
    return which == Face::Bold ? bold : condensed;
}

}  // namespace

// Colours out of range, 0 included, come back as mid grey (0.5, 0.5, 0.5) instead of indexing past
// the palette.
Rgb blockColor(int color) {
    if (color < 1 || color > 6) return {0.5, 0.5, 0.5};
    return kPalette[color];
}

// Per-channel linear interpolation. t is not clamped, so a t outside 0..1 extrapolates. Example:
// mix({1,0,0}, {0,0,1}, 0.25) gives (0.75, 0, 0.25).
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// lighter(c, 0.35) moves each channel 35% of the way to 1. Orange's green, 117/255 ≈ 0.459,
// becomes 0.459 + 0.541 × 0.35 ≈ 0.648.
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

// Glyph outlines and advances follow the font exactly instead of snapping to the texel grid,
// because hinting of both shapes and metrics is off. The context keeps its own copy of the
// options, so the options object is destroyed at once.
Canvas makeCanvas(int width, int height) {
    Canvas c;
    c.width = width;
    c.height = height;
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    c.cr = cairo_create(c.surface);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(c.cr, opts);
    cairo_font_options_destroy(opts);
    return c;
}

// Scales user space so that drawing happens in 320 × 480 logical units. A 640 × 960 canvas gets
// factors of 2 and 2. A 512 × 512 canvas gets 1.6 and about 1.067, a squashed picture that the
// game's stretch restores.
Canvas makeScreenCanvas(int width, int height) {
    Canvas c = makeCanvas(width, height);
    cairo_scale(c.cr, width / kScreenW, height / kScreenH);
    return c;
}

// Destroys the context before the surface it draws on, then resets the struct to null pointers and
// zero size.
void freeCanvas(Canvas& canvas) {
    cairo_destroy(canvas.cr);
    cairo_surface_destroy(canvas.surface);
    canvas = Canvas{};
}

// The steps run in a fixed order: un-premultiply, bleed colour outward over three passes, then
// pack into TGA bytes. The bleed averages straight colours, so it needs the first step done.
bool writeTga(const std::string& path, const Canvas& canvas) {
    cairo_surface_flush(canvas.surface);
    const int w = canvas.width, h = canvas.height;
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);

    // Straight colour and alpha per texel.
    std::vector<float> rgb(size_t(w) * h * 3, 0.f);
    std::vector<uint8_t> alpha(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // A cairo ARGB32 texel is a native-endian word with alpha in the top byte and
            // premultiplied colour below it. Dividing a channel by alpha and scaling by 255
            // restores straight colour; for example, 64 at alpha 128 gives 127.5. Fully
            // transparent texels keep colour 0 until the bleed.
            unsigned a = p >> 24;
            size_t i = size_t(y) * w + x;
            alpha[i] = uint8_t(a);
            if (a == 0) continue;
            rgb[i * 3 + 0] = float(((p >> 16) & 0xFF) * 255.0 / a);
            rgb[i * 3 + 1] = float(((p >> 8) & 0xFF) * 255.0 / a);
            rgb[i * 3 + 2] = float((p & 0xFF) * 255.0 / a);
        }
    }

    // Grow colour into empty texels a few steps, so that filtering towards
    // an edge blends with the edge's own colour rather than with black.
    std::vector<uint8_t> known(alpha.size());
    // A texel counts as known when it has any coverage; the passes fill only unknown texels.
    for (size_t i = 0; i < alpha.size(); ++i) known[i] = alpha[i] != 0;
    // Three passes carry colour at most three texels away from the ink. Each pass reads the
    // previous pass's known set and colours and writes into copies. A texel filled in one pass
    // therefore feeds its neighbours only in the next pass, and the result does not depend on scan
    // order.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<uint8_t> next = known;
        std::vector<float> grown = rgb;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                if (known[i]) continue;
                float sum[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        size_t j = size_t(ny) * w + nx;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += rgb[j * 3 + k];
                        ++n;
                    }
                }
                // A texel with no known neighbour among its eight stays unknown this pass. One
                // that is more than three texels from any ink stays black for good, under an alpha
                // of 0.
                if (n == 0) continue;
                // Plain average of the known neighbours; one red and one blue neighbour give half
                // of each.
                for (int k = 0; k < 3; ++k) grown[i * 3 + k] = sum[k] / float(n);
                next[i] = 1;
            }
        }
        known.swap(next);
        rgb.swap(grown);
    }

    // An 18-byte header with no image ID and no colour map, then 4 bytes per texel. Width and
    // height go into little-endian 16-bit fields.
    std::vector<uint8_t> out(18 + size_t(w) * h * 4, 0);
    out[2] = 2;  // uncompressed true-colour
    out[12] = uint8_t(w & 0xFF);
    out[13] = uint8_t(w >> 8);
    out[14] = uint8_t(h & 0xFF);
    out[15] = uint8_t(h >> 8);
    // 32 bits per texel. The descriptor below is 0x20 (origin flag) + 8 (alpha depth) = 0x28.
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top row stored first
    uint8_t* px = out.data() + 18;
    // Rounds to nearest and clamps the averaged floats into 0..255.
    auto toByte = [](float v) {
        long r = std::lround(v);
        return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
    };
    for (size_t i = 0; i < alpha.size(); ++i) {
        // TGA stores each texel as blue, green, red, alpha, so the colour channels go out in
        // reverse order.
        px[i * 4 + 0] = toByte(rgb[i * 3 + 2]);
        px[i * 4 + 1] = toByte(rgb[i * 3 + 1]);
        px[i * 4 + 2] = toByte(rgb[i * 3 + 0]);
        px[i * 4 + 3] = alpha[i];
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Success needs every byte written and a clean close; the file is closed in either case.
    return std::fclose(f) == 0 && ok;
}

// Flushes pending drawing first so the PNG holds everything drawn so far. It has none of the
// colour bleed that writeTga adds.
bool writePng(const std::string& path, const Canvas& canvas) {
    cairo_surface_flush(canvas.surface);
    return cairo_surface_write_to_png(canvas.surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void setFace(cairo_t* cr, Face which, double size) {
    cairo_set_font_face(cr, face(which));
    cairo_set_font_size(cr, size);
}

// Measures by the x advance, not the ink box, so alignment matches where following text would
// start.
double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    return ext.x_advance;
}

// Centre and right alignment move the start back by half or all of the advance; a 40-unit string
// centred on x = 100 starts at 80. The path is cleared afterwards so that no current point is
// carried into the caller's next path.
void text(cairo_t* cr, const std::string& s, double x, double y, Align align) {
    double w = textWidth(cr, s);
    if (align == Align::Center) x -= w / 2;
    if (align == Align::Right) x -= w;
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
    cairo_new_path(cr);
}

void shadowText(cairo_t* cr, const std::string& s, double x, double y, Align align, double r,
                double g, double b, double alpha) {
    // A few offset copies make a cheap soft shadow.
    const double offs[][3] = {{1.2, 1.6, 0.35}, {0.6, 0.9, 0.35}, {1.8, 2.2, 0.2}};
    // Three black copies go down first, offset by (1.2, 1.6), (0.6, 0.9) and (1.8, 2.2) with
    // opacities 0.35, 0.35 and 0.2 times alpha. The coloured text goes on top, and the overlapping
    // copies are darkest next to the glyph.
    for (auto& o : offs) {
        cairo_set_source_rgba(cr, 0, 0, 0, o[2] * alpha);
        text(cr, s, x + o[0], y + o[1], align);
    }
    cairo_set_source_rgba(cr, r, g, b, alpha);
    text(cr, s, x, y, align);
}

// The radius is capped at half the shorter side, so a 10 × 4 rectangle asked for radius 6 gets 2
// and fully round ends. A new sub-path keeps the shape from joining an earlier current point, and
// the four arcs run clockwise on screen from the top-right corner.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setRgb(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Only builds the path; the caller fills or strokes it. Each shape is sized from h, half of size,
// and any colour outside 1..6 adds nothing.
void symbolPath(cairo_t* cr, int color, double cx, double cy, double size) {
    const double h = size / 2;
    switch (color) {
        case 1:  // circle
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, h * 0.92, 0, 2 * M_PI);
            cairo_close_path(cr);
            break;
        case 2:  // triangle, point up
            cairo_move_to(cr, cx, cy - h * 1.02);
            cairo_line_to(cr, cx + h * 1.08, cy + h * 0.86);
            cairo_line_to(cr, cx - h * 1.08, cy + h * 0.86);
            cairo_close_path(cr);
            break;
        case 3:  // square
            cairo_rectangle(cr, cx - h * 0.8, cy - h * 0.8, h * 1.6, h * 1.6);
            break;
        case 4:  // diamond
            cairo_move_to(cr, cx, cy - h * 1.1);
            cairo_line_to(cr, cx + h * 1.1, cy);
            cairo_line_to(cr, cx, cy + h * 1.1);
            cairo_line_to(cr, cx - h * 1.1, cy);
            cairo_close_path(cr);
            break;
        case 5: {  // five-pointed star
            // Ten points alternate between the outer radius 1.22h and the inner radius 0.52h, 36
            // degrees apart, starting straight up. The whole star sits 0.06h lower than the
            // centre.
            for (int i = 0; i < 10; ++i) {
                double a = -M_PI / 2 + i * M_PI / 5;
                double r = (i % 2 == 0) ? h * 1.22 : h * 0.52;
                double x = cx + r * std::cos(a), y = cy + 0.06 * h + r * std::sin(a);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            break;
        }
        case 6: {  // diagonal cross
            // Twelve corners trace the outline of an X clockwise on screen. a is how far each arm
            // reaches from the centre, and t sets how thick the arms are.
            const double a = h * 0.95, t = h * 0.3;
            const double pts[][2] = {{-a + t, -a}, {0, -t}, {a - t, -a}, {a, -a + t},
                                     {t, 0},       {a, a - t}, {a - t, a}, {0, t},
                                     {-a + t, a},  {-a, a - t}, {-t, 0},  {-a, -a + t}};
            for (int i = 0; i < 12; ++i) {
                double x = cx + pts[i][0], y = cy + pts[i][1];
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            break;
        }
        default:
            break;
    }
}

// Layers are painted back to front: body, bevel, gloss, rim, symbol shadow, symbol. save/restore
// keeps the caller's source and line width. Each length is k times a design value, so a 32-texel
// block has k = 0.5 and a corner radius of 3.
void recordBlock(cairo_t* cr, double x, double y, double s, int color) {
    const Rgb base = blockColor(color);
    const double k = s / 64.0;  // everything is designed on a 64-texel block
    cairo_save(cr);

    // Body: a rounded square lit from the top left.
    roundedRect(cr, x, y, s, s, 6 * k);
    // The gradient runs from the top-left corner to a point 0.35 of the way along the bottom edge.
    cairo_pattern_t* body = cairo_pattern_create_linear(x, y, x + s * 0.35, y + s);
    Rgb top = lighter(base, 0.1), bottom = darker(base, 0.06);
    cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // Bevel: light along the top and left, shade along the bottom and right.
    const double b = 4.5 * k;
    // Each bevel is a band between the outer inset 2k and the inner inset b, with diagonal ends.
    // The light top-left band and the shaded bottom-right band meet along those diagonals.
    Rgb hi = lighter(base, 0.35), lo = darker(base, 0.24);
    cairo_move_to(cr, x + 2 * k, y + 2 * k);
    cairo_line_to(cr, x + s - 2 * k, y + 2 * k);
    cairo_line_to(cr, x + s - b, y + b);
    cairo_line_to(cr, x + b, y + b);
    cairo_line_to(cr, x + b, y + s - b);
    cairo_line_to(cr, x + 2 * k, y + s - 2 * k);
    cairo_close_path(cr);
    setRgb(cr, hi, 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, x + s - 2 * k, y + s - 2 * k);
    cairo_line_to(cr, x + 2 * k, y + s - 2 * k);
    cairo_line_to(cr, x + b, y + s - b);
    cairo_line_to(cr, x + s - b, y + s - b);
    cairo_line_to(cr, x + s - b, y + b);
    cairo_line_to(cr, x + s - 2 * k, y + 2 * k);
    cairo_close_path(cr);
    setRgb(cr, lo, 0.8);
    cairo_fill(cr);

    // A soft gloss over the upper half of the face.
    roundedRect(cr, x + b + 1 * k, y + b + 1 * k, s - 2 * b - 2 * k, (s - 2 * b) * 0.42, 3 * k);
    // The gloss gradient varies only with y. It fades from 22% white to clear over the same 42% of
    // the inner face that the rounded rectangle above covers.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + b, 0, y + b + (s - 2 * b) * 0.42);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);

    // Thin dark rim so neighbouring blocks stay apart.
    roundedRect(cr, x + 0.5 * k, y + 0.5 * k, s - 1 * k, s - 1 * k, 6 * k);
    // Stroked half a design unit inside the edge, so the whole 1k line stays within the block's
    // square.
    setRgb(cr, darker(base, 0.55), 0.9);
    cairo_set_line_width(cr, 1.0 * k);
    cairo_stroke(cr);

    // The symbol: white with a dark drop shadow, legible on every colour.
    const double cx = x + s / 2, cy = y + s / 2, sym = 23 * k;
    // The shadow symbol is offset by (1.5k, 1.8k) and filled first. The white symbol then keeps
    // its path through fill_preserve so it can be outlined in a darkened block colour.
    symbolPath(cr, color, cx + 1.5 * k, cy + 1.8 * k, sym);
    setRgb(cr, darker(base, 0.6), 0.6);
    cairo_fill(cr);
    symbolPath(cr, color, cx, cy, sym);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill_preserve(cr);
    setRgb(cr, darker(base, 0.45), 0.6);
    cairo_set_line_width(cr, 1.0 * k);
    cairo_stroke(cr);

    cairo_restore(cr);
}

// One closed, filled polygon in the current source: a shaft of the given width up to head units
// before the tip, then a head 1.2 × head wide. A zero-length arrow draws nothing and so never
// divides by zero. From (0,0) to (10,0) with head 4, the head's base is at x = 6 and its corners
// are at y = ±2.4.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, double head) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len;
    const double px = -uy, py = ux;
    const double bx = x1 - ux * head, by = y1 - uy * head;
    cairo_move_to(cr, x0 + px * width / 2, y0 + py * width / 2);
    cairo_line_to(cr, bx + px * width / 2, by + py * width / 2);
    cairo_line_to(cr, bx + px * head * 0.6, by + py * head * 0.6);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, bx - px * head * 0.6, by - py * head * 0.6);
    cairo_line_to(cr, bx - px * width / 2, by - py * width / 2);
    cairo_line_to(cr, x0 - px * width / 2, y0 - py * width / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace art
