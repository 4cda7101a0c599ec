/*
 * Builds bitmap fonts in the game's GLF format and checks that texts fit where the game places
 * them. buildFont renders the characters firstChar..lastChar with FreeType into cells of one line
 * height, with an em sized so that the ink of all printable glyphs fills the line box. It packs
 * the cells on shelves into the power-of-two atlas of least area and records each glyph's size and
 * texture rectangle; writeGlf serialises that result. checkFits measures worst-case strings with
 * textUnits against fixed layout limits. The Preview helpers render sample screens in software so
 * the atlas can be judged without the game.
 */
#include "glf.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace art {

namespace {

// Also the margin at the atlas edges, since packing starts at (kGap, kGap).
constexpr int kGap = 2;  // clear texels between cells: one of padding on each side

// Keeps its own FreeType library, started on the first call. A face that cannot be opened ends the
// program, and the caller closes the returned face with FT_Done_Face.
FT_Face openFace(const char* path) {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "artgen: FreeType failed to start\n");
        std::exit(1);
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, 0, &face) != 0) {
        std::fprintf(stderr, "artgen: cannot open the typeface %s\n", path);
        std::exit(1);
    }
    return face;
}

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and any v up to 1 gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// One glyph before packing. left is the bitmap's offset from the box's left edge, and top is
// FreeType's distance from the baseline up to the bitmap's first row.
struct Cell {
    int w = 0;                    // advance in texels
    int bmpW = 0, bmpH = 0, left = 0, top = 0;
    std::vector<uint8_t> bitmap;  // coverage
};

}  // namespace

// Parts of numbers (digits, comma, period, minus), which buildFont narrows by the style's
// numeralWidth.
bool isNumeral(int c) { return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-'; }

GlfFont buildFont(const FontStyle& style) {
    FT_Face face = openFace(style.path);
    // Rendering works in texels at F per game unit; GlfGlyph sizes are divided by F again at the
    // end.
    const int F = style.supersample;

    // Ink extent of the printable characters, in em.
    double inkTop = 0, inkBottom = 0;
    // At 1000 points and 72 dpi, one point is one pixel. The 26.6 metrics divided by 64 and then
    // by 1000 are therefore fractions of the em. inkTop ends as the tallest ascent and inkBottom
    // as the deepest (negative) descent; glyphs that fail to load are skipped.
    FT_Set_Char_Size(face, 0, 1000 * 64, 72, 72);
    for (int c = 33; c <= 126; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING) != 0) continue;
        FT_Glyph_Metrics& m = face->glyph->metrics;
        inkTop = std::max(inkTop, m.horiBearingY / 64.0 / 1000.0);
        inkBottom = std::min(inkBottom, (m.horiBearingY - m.height) / 64.0 / 1000.0);
    }
    // Fit the ink into the line box with a little air above and below.
    const double air = 0.04;
    // Unless an em size is given, the em is chosen so that the ink plus 0.04 em of air above and
    // below fills the line. Ink from -0.24 to 0.96 em with lineUnits 24 gives em = 24 / (1.2 +
    // 0.08) = 18.75.
    double em = style.emUnits > 0 ? style.emUnits
                                 : style.lineUnits / (inkTop - inkBottom + 2 * air);
    const double inkUnits = (inkTop - inkBottom) * em;
    // Places the baseline so the ink is centred in the line box. In the example, the ink spans
    // 22.5 units and leaves 0.75 above it, so the ascent is 0.96 × 18.75 + 0.75 = 18.75 units.
    const double ascentUnits = inkTop * em + (style.lineUnits - inkUnits) / 2;

    // Every cell is the full line height in texels. lineUnits 24 with F = 4 gives 96 rows, with
    // the baseline 75 rows down.
    const int cellH = int(std::lround(style.lineUnits * F));
    const double baseline = ascentUnits * F;

    // Again at 72 dpi, so the size in points equals the size in supersampled texels.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * F * 64)), 72, 72);
    GlfFont font;
    font.lineUnits = style.lineUnits;
    font.emUnits = em;
    font.supersample = F;
    const int count = font.lastChar - font.firstChar + 1;
    std::vector<Cell> cells(count);
    for (int k = 0; k < count; ++k) {
        Cell& cell = cells[k];
        // Numerals are squeezed sideways: the outline and its advance alike.
        const double squeeze = isNumeral(font.firstChar + k) ? style.numeralWidth : 1.0;
        // A horizontal-only scale in 16.16 fixed point, where 0x10000 is 1.0. A numeralWidth of
        // 0.9 gives 58982 on x and leaves y alone. The transform is cleared right after loading,
        // so it affects only this character.
        FT_Matrix narrow = {FT_Fixed(std::lround(squeeze * 0x10000)), 0, 0, 0x10000};
        FT_Set_Transform(face, &narrow, nullptr);
        const bool loaded =
            FT_Load_Char(face, FT_ULong(font.firstChar + k), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0;
        FT_Set_Transform(face, nullptr, nullptr);
        // A character that fails to load keeps an empty cell of width 0, which still gets an atlas
        // slot and a glyph entry.
        if (!loaded) continue;
        FT_GlyphSlot g = face->glyph;
        // The advance is transformed with the outline.
        cell.w = int(std::lround(g->advance.x / 64.0 + style.trackUnits * F));
        cell.bmpW = int(g->bitmap.width);
        cell.bmpH = int(g->bitmap.rows);
        cell.left = g->bitmap_left + int(std::lround(style.trackUnits * F / 2));
        cell.top = g->bitmap_top;
        cell.bitmap.resize(size_t(cell.bmpW) * cell.bmpH);
        // Copied row by row because FreeType's pitch can differ from the bitmap's width.
        for (int y = 0; y < cell.bmpH; ++y)
            std::memcpy(&cell.bitmap[size_t(y) * cell.bmpW], g->bitmap.buffer + y * g->bitmap.pitch,
                        size_t(cell.bmpW));
        // Keep the ink inside the advance box: the game draws only that box.
        if (cell.left < 0) cell.left = 0;
        // A glyph wider than its advance starts at the box's left edge, and its overflowing
        // columns are clipped when the cell is composed.
        if (cell.left + cell.bmpW > cell.w) cell.left = std::max(0, cell.w - cell.bmpW);
    }
    FT_Done_Face(face);

    // Shelf packing; pick the power-of-two atlas of least area.
    auto pack = [&](int tw, std::vector<std::pair<int, int>>* pos) {
        int x = kGap, y = kGap;
        for (int k = 0; k < count; ++k) {
            if (x + cells[k].w + kGap > tw) {
                x = kGap;
                y += cellH + kGap;
            }
            if (pos) pos->push_back({x, y});
            x += cells[k].w + kGap;
        }
        return y + cellH + kGap;
    };
    int bestW = 0, bestH = 0;
    // Widths from 256 to 2048 are tried, and any width whose packed height rounds above 2048 is
    // dropped. 256 × 1024 and 512 × 512 have the same area; the tie goes to 512 × 512 as the
    // squarer one.
    for (int tw = 256; tw <= 2048; tw *= 2) {
        int th = nextPow2(pack(tw, nullptr));
        if (th > 2048) continue;
        // Least area; of equal areas the squarer one.
        if (bestW == 0 || tw * th < bestW * bestH ||
            (tw * th == bestW * bestH && std::abs(tw - th) < std::abs(bestW - bestH))) {
            bestW = tw;
            bestH = th;
        }
    }
    std::vector<std::pair<int, int>> pos;
    pack(bestW, &pos);
    font.textureWidth = bestW;
    font.textureHeight = bestH;

    std::vector<uint8_t> alpha(size_t(bestW) * bestH, 0);
    font.glyphs.resize(count);
    for (int k = 0; k < count; ++k) {
        const Cell& cell = cells[k];
        const int cx = pos[k].first, cy = pos[k].second;
        // oy is the cell row where the bitmap's first row lands: the baseline row minus the
        // glyph's height above the baseline. Coverage falling outside the cell box is dropped.
        const int oy = int(std::lround(baseline)) - cell.top;
        std::vector<uint8_t> box(size_t(cell.w) * cellH, 0);
        for (int y = 0; y < cell.bmpH; ++y) {
            int ty = oy + y;
            if (ty < 0 || ty >= cellH) continue;
            for (int x = 0; x < cell.bmpW; ++x) {
                int tx = cell.left + x;
                if (tx < 0 || tx >= cell.w) continue;
                box[size_t(ty) * cell.w + tx] = cell.bitmap[size_t(y) * cell.bmpW + x];
            }
        }
        // The whole box is copied, zeros included, so the cell's own padding stays clear in the
        // atlas.
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cell.w; ++x)
                alpha[size_t(cy + y) * bestW + cx + x] = box[size_t(y) * cell.w + x];

        GlfGlyph& g = font.glyphs[k];
        // Sizes are kept as fractions of the atlas, divided by F. A 40-texel cell with F = 4 in a
        // 512-wide atlas stores 40/4/512, which textUnits multiplies back to 10 units.
        g.width = float(double(cell.w) / F / bestW);
        g.height = float(double(cellH) / F / bestH);
        g.texLeft = float(double(cx) / bestW);
        g.texRight = float(double(cx + cell.w) / bestW);
        g.texTop = float(double(cy) / bestH);
        g.texBottom = float(double(cy + cellH) / bestH);
    }
    // Two bytes per texel: the first always 255, the second the coverage.
    font.texels.resize(alpha.size() * 2);
    for (size_t i = 0; i < alpha.size(); ++i) {
        font.texels[i * 2] = 255;
        font.texels[i * 2 + 1] = alpha[i];
    }
    return font;
}

// Everything is little-endian: a zero word, the atlas width and height, the first and last
// character, another zero word, then six floats per glyph as raw IEEE bits, and finally the texel
// bytes. Note that top comes before right in this order.
bool writeGlf(const std::string& path, const GlfFont& font) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto putF = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(v);
    };
    put32(0);
    put32(uint32_t(font.textureWidth));
    put32(uint32_t(font.textureHeight));
    put32(uint32_t(font.firstChar));
    put32(uint32_t(font.lastChar));
    put32(0);
    for (const GlfGlyph& g : font.glyphs) {
        putF(g.width);
        putF(g.height);
        putF(g.texLeft);
        putF(g.texTop);
        putF(g.texRight);
        putF(g.texBottom);
    }
    out.insert(out.end(), font.texels.begin(), font.texels.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// Width of a text at scale 1 in game units, glyph by glyph with no kerning. Characters outside the
// font's range add nothing, and bytes above 127 turn negative through signed char, so they are
// skipped too.
double textUnits(const GlfFont& font, const std::string& text) {
    double w = 0;
    for (char ch : text) {
        int c = static_cast<signed char>(ch);
        if (c < font.firstChar || c > font.lastChar) continue;
        w += double(float(font.textureWidth) * font.glyphs[c - font.firstChar].width);
    }
    return w;
}

namespace {

// The widest digit of a font among `from`..'9'.
char widestDigit(const GlfFont& font, char from) {
    // Because of >=, ties go to the later digit. Starting from '1' leaves zero out of a number's
    // leading place.
    char best = from;
    for (char d = from; d <= '9'; ++d)
        if (textUnits(font, std::string(1, d)) >= textUnits(font, std::string(1, best))) best = d;
    return best;
}

// The widest text of a number of at most `digits` digits, written as the
// game writes it: grouped in threes with commas (scores) or plain (the
// "%i" lines), with a '-' when negative values count. Widths add up glyph
// by glyph, so the widest digit in every place (no leading zero) gives it.
std::string widestNumber(const GlfFont& font, int digits, bool negative, bool grouped) {
    // Keeps the widest string over all lengths up to digits. With 7 digits, grouped and negative,
    // the longest candidate has the shape -D,DDD,DDD, each D the widest digit allowed in its
    // place.
    std::string widest;
    for (int n = 1; n <= digits; ++n) {
        std::string text = negative ? "-" : "";
        for (int i = 0; i < n; ++i) {
            text += widestDigit(font, i == 0 && n > 1 ? '1' : '0');
            const int left = n - 1 - i;
            if (grouped && left > 0 && left % 3 == 0) text += ',';
        }
        if (textUnits(font, text) > textUnits(font, widest)) widest = text;
    }
    return widest;
}

}  // namespace

bool checkFits(const GlfFont& font, const GlfFont& small, bool verbose) {
    // Each entry pairs where a text ends with the furthest it may reach, in the game's layout
    // units. Text drawn at scale s from x ends at x + s × width. Centred text ends at its centre +
    // s × width / 2. A right-aligned number starts at its anchor − s × width, which is the limit a
    // label must stay left of.
    struct Fit {
        std::string what;
        double end, limit;
    };
    auto W = textUnits;
    // Scores run from -9,999,999 to 9,999,999; the clock of a TIMED game
    // stays below 100,000 s (each point adds 3.15 ms to 30 s); the tables
    // hold scores of 0 and more.
    const std::string score = widestNumber(font, 7, true, true);
    // Up to five digits, a point, then two digits, each part made of its widest digits.
    const std::string clock = widestNumber(font, 5, false, false) + "." + widestNumber(font, 2, false, false);
    const std::string plainScore = widestNumber(small, 7, true, false);
    const std::string plainCount = widestNumber(small, 7, false, false);
    const std::string tableScore = widestNumber(small, 7, false, true);
    const Fit fits[] = {
        // Play screen: labels left, numbers right-aligned at 85.
        {"SCORE label vs " + score, -120 + 0.9 * W(font, "SCORE") + 6, 85 - 0.9 * W(font, score)},
        {"HIGHSCORE label vs " + score, -145 + 0.64 * W(font, "HIGHSCORE") + 5,
         85 - 0.64 * W(font, score)},
        {"TIME LEFT label vs " + clock, -125 + 0.64 * W(font, "TIME LEFT") + 5,
         85 - 0.64 * W(font, clock)},
        // Name entry.
        {"TAP TO CONTINUE at 0.65 from 40", 40 + 0.65 * W(small, "TAP TO CONTINUE"), 158},
        {"COMPLETE! at 1.8 centred", 0.9 * W(font, "COMPLETE!"), 157},
        {"GAME at 2 from -120", -120 + 2 * W(font, "GAME"), 157},
        {"OVER at 2 from -80", -80 + 2 * W(font, "OVER"), 157},
        {"GAME TYPE: NORMAL at 0.75 centred on 52", 52 + 0.375 * W(small, "GAME TYPE: NORMAL"),
         158},
        {"QUARV CLEARED:   " + plainCount + " at 0.75 centred on 52",
         52 + 0.375 * W(small, "QUARV CLEARED:   " + plainCount), 158},
        {"FINAL SCORE:   " + plainScore + " at 0.75 centred on 52",
         52 + 0.375 * W(small, "FINAL SCORE:   " + plainScore), 158},
        {"NEW HIGHSCORE! at 0.9 centred on 55", 55 + 0.45 * W(small, "NEW HIGHSCORE!"), 158},
        {"8-letter name at 0.75 in the name box", -22 + 0.75 * W(font, "Player12"), 128},
        // Game over panel (-100..100).
        {"COMPLETE at 1.18 centred", 0.59 * W(font, "COMPLETE"), 98},
        {"GAME at 1.75 from -95", -95 + 1.75 * W(font, "GAME"), 98},
        {"OVER at 1.75 from -65", -65 + 1.75 * W(font, "OVER"), 98},
        {"TAP TO CONTINUE at 1 centred", 0.5 * W(small, "TAP TO CONTINUE"), 98},
        // Score tables: names from -80 (cut with "..." where they run
        // long), scores end at 60; the first name fits whole beside any score.
        {"Player vs " + tableScore + " at 0.95", -80 + 0.95 * W(small, "Player") + 6,
         60 - 0.95 * W(small, tableScore)},
        {"TAP TO RESUME at 0.65 from 50", 50 + 0.65 * W(small, "TAP TO RESUME"), 158},
    };
    bool ok = true;
    for (const Fit& f : fits) {
        // Every line is printed when verbose, otherwise only the failures; the result is true only
        // if every entry fits.
        bool good = f.end <= f.limit;
        if (verbose || !good)
            std::printf("%-48s ends %7.1f, limit %7.1f%s\n", f.what.c_str(), f.end, f.limit,
                        good ? "" : "  DOES NOT FIT");
        ok = ok && good;
    }
    return ok;
}

namespace {

// Software stand-in for the game's text drawing: quads laid out as the game
// does, texels fetched with linear filtering and clamping.
struct Preview {
    // A 480 × 720 picture of the logical screen at 1.5 pixels per unit, sampled at pixel centres:
    // u = px / 1.5 − 160 and v = py / 1.5 − 220, so the logical origin falls at pixel (240, 330).
    // It starts at 0.05 grey.
    int w = 480, h = 720;
    std::vector<float> rgb;
    Preview() : rgb(size_t(480) * 720 * 3, 0.05f) {}

    // Bilinear filtering of the coverage byte, clamped at the edges. The half-texel shift puts
    // texel centres on integers, so s = 0.5 in a 512-wide atlas gives fx = 255.5 and blends texels
    // 255 and 256 equally.
    float sample(const GlfFont& f, double s, double t) const {
        double fx = s * f.textureWidth - 0.5, fy = t * f.textureHeight - 0.5;
        int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        double ax = fx - x0, ay = fy - y0;
        auto at = [&](int x, int y) {
            x = std::clamp(x, 0, f.textureWidth - 1);
            y = std::clamp(y, 0, f.textureHeight - 1);
            return f.texels[(size_t(y) * f.textureWidth + x) * 2 + 1] / 255.0;
        };
        return float((at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
                     (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay);
    }

    // Blends a solid colour at opacity a over every pixel whose centre lies in [x0, x1) × [y0,
    // y1), with y growing downwards like the pixel rows.
    void fill(double x0, double y0, double x1, double y1, float r, float g, float b, float a) {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                double u = (px + 0.5) / 1.5 - 160, v = (py + 0.5) / 1.5 - 220;
                if (u < x0 || u >= x1 || v < y0 || v >= y1) continue;
                float* p = &rgb[(size_t(py) * w + px) * 3];
                p[0] += (r - p[0]) * a;
                p[1] += (g - p[1]) * a;
                p[2] += (b - p[2]) * a;
            }
    }

    // Text-frame position (x, y): the line's top edge is at drawing y = -y.
    void text(const GlfFont& f, double scale, double x, double y, const std::string& s, int align) {
        // Measures the whole string first, so centre (align 1) and right (align 2) can move the
        // pen back by half or all of its width. Each glyph is then drawn as a quad of its stored
        // size times scale, with its top at v = -y.
        double total = 0;
        for (char ch : s) {
            int c = static_cast<signed char>(ch);
            if (c < f.firstChar || c > f.lastChar) continue;
            total += float(f.textureWidth) * f.glyphs[c - f.firstChar].width * float(scale);
        }
        double pen = x - (align == 1 ? total * 0.5 : align == 2 ? total : 0);
        for (char ch : s) {
            int c = static_cast<signed char>(ch);
            if (c < f.firstChar || c > f.lastChar) continue;
            const GlfGlyph& g = f.glyphs[c - f.firstChar];
            float qw = float(f.textureWidth) * g.width * float(scale);
            float qh = float(f.textureHeight) * g.height * float(scale);
            double top = -y, bottom = -y + qh;
            // Visits only the pixels under the quad's rounded-out bounds, clamped to the picture.
            // The fx/fy test then keeps the pixels whose centres lie inside the quad.
            int px0 = std::max(0, int(std::floor((pen + 160) * 1.5)));
            int px1 = std::min(w, int(std::ceil((pen + qw + 160) * 1.5)));
            int py0 = std::max(0, int(std::floor((top + 220) * 1.5)));
            int py1 = std::min(h, int(std::ceil((bottom + 220) * 1.5)));
            for (int py = py0; py < py1; ++py)
                for (int px = px0; px < px1; ++px) {
                    double u = (px + 0.5) / 1.5 - 160, v = (py + 0.5) / 1.5 - 220;
                    double fx = (u - pen) / qw, fy = (v - top) / qh;
                    if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) continue;
                    double s2 = g.texLeft + fx * (g.texRight - g.texLeft);
                    double t2 = g.texTop + fy * (g.texBottom - g.texTop);
                    float a = sample(f, s2, t2);
                    float* p = &rgb[(size_t(py) * w + px) * 3];
                    // Text is always white: each channel moves towards 1 by the filtered coverage.
                    for (int k = 0; k < 3; ++k) p[k] += (1.0f - p[k]) * a;
                }
            pen += qw;
        }
    }
};

}  // namespace

namespace {

// Packs the clamped floats into cairo RGB24 words, with red, green and blue in the low three
// bytes. The surface is then marked dirty so cairo takes the direct writes into account before
// saving.
bool savePreview(const Preview& p, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.w, p.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < p.w; ++x) {
            const float* c = &p.rgb[(size_t(y) * p.w + x) * 3];
            auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            row[x] = (b(c[0]) << 16) | (b(c[1]) << 8) | b(c[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// The top bar of the play screen: two brown panels, plus the score labels and numbers at the
// positions and scales that checkFits tests.
void hud(Preview& p, const GlfFont& font) {
    p.fill(-160, 170, 70, 260, 0.45f, 0.3f, 0.05f, 1.0f);
    p.fill(70, 145, 160, 260, 0.45f, 0.3f, 0.05f, 1.0f);
    p.text(font, 0.9, -120, -210, "SCORE", 0);
    p.text(font, 0.64, -145, -185, "HIGHSCORE", 0);
    p.text(font, 0.9, 85, -210, "-9,999,999", 2);
    p.text(font, 0.64, 85, -185, "1,234,567", 2);
}

}  // namespace

// Scales the ARGB page to 480 × 720 by nearest sampling and ignores its alpha. For a 320-wide
// page, preview column 479 reads page column 319.
bool writeHelpPreview(const std::string& path, const GlfFont& small, const unsigned char* argb,
                      int width, int height, int stride) {
    // The page stretched over the window, then the two texts the game adds.
    Preview p;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const int sx = x * width / p.w, sy = y * height / p.h;
            const uint32_t v = reinterpret_cast<const uint32_t*>(argb + size_t(sy) * stride)[sx];
            float* c = &p.rgb[(size_t(y) * p.w + x) * 3];
            c[0] = ((v >> 16) & 0xFF) / 255.f;
            c[1] = ((v >> 8) & 0xFF) / 255.f;
            c[2] = (v & 0xFF) / 255.f;
        }
    p.text(small, 0.65, 40, -240, "TAP TO CONTINUE", 0);
    p.text(small, 1.25, -155, -220, "X", 0);
    return savePreview(p, path);
}

// Writes three pictures into dir and still attempts all three when one fails; it returns false if
// any of them failed.
bool writeFontPreview(const std::string& dir, const GlfFont& font, const GlfFont& small) {
    bool ok = true;
    {   // The name entry screen, every text where the game puts it.
        Preview p;
        hud(p, font);
        // Four one-unit lines outline the name box from (-22, -28) to (128, 2).
        p.fill(-22, -28, 128, -27, 1, 1, 1, 1);
        p.fill(-22, 1, 128, 2, 1, 1, 1, 1);
        p.fill(-22, -28, -21, 2, 1, 1, 1, 1);
        p.fill(127, -28, 128, 2, 1, 1, 1, 1);
        p.text(font, 0.75, -22, 28, "Player", 0);
        p.text(font, 2, -120, -90, "GAME", 0);
        p.text(font, 2, -80, -160, "OVER", 0);
        p.text(small, 0.65, 40, -240, "TAP TO CONTINUE", 0);
        p.text(small, 0.9, 55, 60, "NEW HIGHSCORE!", 1);
        p.text(small, 0.75, 52, -38, "QUARV CLEARED:   64", 1);
        p.text(small, 0.75, 52, -6, "FINAL SCORE:   12300", 1);
        p.text(small, 0.75, 52, -70, "GAME TYPE: NORMAL", 1);
        p.text(font, 1.8, 0, 150, "COMPLETE!", 1);
        ok = savePreview(p, dir + "/font_nameentry.png") && ok;
    }
    {   // The score table and the game-over panel.
        Preview p;
        hud(p, font);
        const char* names[] = {"Player", "Anna", "Maximilian", "Lee", "Jo"};
        for (int i = 0; i < 5; ++i) {
            p.text(small, 0.95, -80, 35 - 25 * i, names[i], 0);
            p.text(small, 0.95, 60, 35 - 25 * i, i == 0 ? "1,234,567" : "48,200", 2);
        }
        p.text(small, 2, -144, -200, "<", 0);
        p.text(small, 2, 112, -200, ">", 0);
        p.text(small, 1.25, 0, -215, "MENU", 1);
        p.text(font, 0.8, -7, 77, "NORMAL", 1);
        p.text(small, 1.25, -155, -220, "X", 0);
        p.text(small, 0.65, 40, -240, "TAP TO CONTINUE", 0);
        // Filled after the score table, so the panel covers its middle and the panel's own texts
        // land on top.
        p.fill(-100, 60, 100, 188, 0.3f, 0.3f, 0.3f, 1.0f);
        p.text(font, 1.75, -95, -65, "GAME", 0);
        p.text(font, 1.75, -65, -115, "OVER", 0);
        p.text(small, 1, 0, -170, "TAP TO CONTINUE", 1);
        ok = savePreview(p, dir + "/font_scores.png") && ok;
    }
    {   // Every character at the smallest and the largest scale in use.
        Preview p;
        const char* sets[] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz",
                              "0123456789 !\"#$%", "&'()*+,-./:;<=>?", "@[\\]^_`{|}~"};
        // Each row draws one set of characters in both fonts side by side, 20 units lower each
        // time. The large and mid-size samples follow below the last row.
        double y = 215;
        for (const char* s : sets) {
            p.text(font, 0.64, -155, y, s, 0);
            p.text(small, 0.65, 20, y, s, 0);
            y -= 20;
        }
        p.text(font, 2, -155, y - 5, "Qg0@", 0);
        p.text(small, 2, 20, y - 5, "Qg0@", 0);
        p.text(font, 1, -155, y - 75, "Quarv 1,234", 0);
        p.text(small, 1, 20, y - 75, "Quarv 1,234", 0);
        ok = savePreview(p, dir + "/font_charset.png") && ok;
    }
    return ok;
}

}  // namespace art
