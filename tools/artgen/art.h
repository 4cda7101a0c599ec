#pragma once
// Shared drawing kit of the artwork generator: canvases, the TGA writer,
// the block colours, the two typefaces and a few drawing helpers.
#include <cairo.h>

#include <string>

namespace art {

// The two typefaces, pinned by path so every machine draws the same pixels.
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCondensedFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// The logical screen every full-screen picture is drawn in.
constexpr double kScreenW = 320.0;
constexpr double kScreenH = 480.0;

struct Rgb {
    double r, g, b;
};

// Block colour 1..6 (index 0 is unused).
Rgb blockColor(int color);
Rgb mix(Rgb a, Rgb b, double t);   // t = 0 gives a
Rgb lighter(Rgb c, double t);      // towards white
Rgb darker(Rgb c, double t);       // towards black

struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0;
    int height = 0;
};

Canvas makeCanvas(int width, int height);
// A full-screen picture: width x height texels with the logical 320 x 480
// screen mapped onto it, so that the game's stretch puts it back in shape.
Canvas makeScreenCanvas(int width, int height);
void freeCanvas(Canvas& canvas);

// Writes the canvas as an uncompressed 32-bit TGA, top row first, with
// straight (not premultiplied) alpha. Fully transparent texels take the
// colour of nearby opaque ones so linear filtering shows no dark fringes.
bool writeTga(const std::string& path, const Canvas& canvas);
// Debug view of any canvas.
bool writePng(const std::string& path, const Canvas& canvas);

enum class Face { Bold, Condensed };
// Selects a typeface at a size in the current user units.
void setFace(cairo_t* cr, Face face, double size);
double textWidth(cairo_t* cr, const std::string& text);

enum class Align { Left, Center, Right };
// Draws text with its baseline at y, in the current source colour.
void text(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::Left);
// Text with a soft dark shadow under it, white unless a colour is given.
void shadowText(cairo_t* cr, const std::string& s, double x, double y, Align align,
                double r = 1, double g = 1, double b = 1, double alpha = 1);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);

// One block with its bevel and symbol, filling (x, y, size, size).
void recordBlock(cairo_t* cr, double x, double y, double size, int color);
// The symbol alone, centred on (cx, cy), `size` across.
void symbolPath(cairo_t* cr, int color, double cx, double cy, double size);

// An arrow from (x0, y0) to (x1, y1) with a filled head.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
           double head);

}  // namespace art
