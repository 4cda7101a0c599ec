// artgen OUTDIR [--preview DIR]
//
// Draws every picture and both fonts of the game into OUTDIR. With
// --preview it also writes PNG copies and a font sample screen into DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "glf.h"
#include "pictures.h"

using namespace art;

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: artgen OUTDIR [--preview DIR]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string preview = argc == 4 ? argv[3] : "";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!preview.empty()) std::filesystem::create_directories(preview, ec);

    struct Job {
        std::string name;
        std::function<Canvas()> draw;
    };
    std::vector<Job> jobs;
    for (int c = 1; c <= 6; ++c) jobs.push_back({std::to_string(c), [c] { return blockPicture(c); }});
    for (int p = 1; p <= 9; ++p)
        jobs.push_back({"h" + std::to_string(p), [p] { return helpPicture(p); }});
    jobs.push_back({"particle", particlePicture});
    jobs.push_back({"gradient", gradientPicture});
    jobs.push_back({"background", backgroundPicture});
    jobs.push_back({"buttons", buttonsPicture});
    jobs.push_back({"buttontext", buttonTextPicture});
    jobs.push_back({"menutext", menuTextPicture});
    jobs.push_back({"quarv", logoPicture});

    bool ok = true;
    for (const Job& job : jobs) {
        Canvas c = job.draw();
        // The game draws the two halves of the menu text apart (the resume
        // button only with a game to resume), so nothing may cross the middle.
        if (job.name == "menutext" && !clearBetween(c, 158, 162)) {
            std::fprintf(stderr, "artgen: the menu text crosses the middle of the screen\n");
            ok = false;
        }
        if (!writeTga(out + "/" + job.name + ".tga", c)) {
            std::fprintf(stderr, "artgen: cannot write %s.tga\n", job.name.c_str());
            ok = false;
        }
        if (!preview.empty()) writePng(preview + "/" + job.name + ".png", c);
        freeCanvas(c);
    }

    // The big font: HUD labels, GAME OVER, the typed name. The small one:
    // hints, score rows, "TAP TO CONTINUE"; condensed so long lines fit.
    // Both draw their numerals narrower than their letters, so that every
    // seven-digit score fits beside its label.
    const GlfFont font = buildFont({kBoldFontPath, 30, 25, 0, 3, 0.8});
    const GlfFont small = buildFont({kCondensedFontPath, 20, 0, 0, 3, 0.85});
    if (!checkFits(font, small, !preview.empty())) {
        std::fprintf(stderr, "artgen: the fonts do not fit the game's layouts\n");
        return 1;
    }
    if (!preview.empty()) {
        std::printf("font: %dx%d, em %.2f units, line %.0f, M %.2f, 0 %.2f, x%d\n",
                    font.textureWidth, font.textureHeight, font.emUnits, font.lineUnits,
                    textUnits(font, "M"), textUnits(font, "0"), font.supersample);
        std::printf("smallfont: %dx%d, em %.2f units, line %.0f, M %.2f, 0 %.2f, x%d\n",
                    small.textureWidth, small.textureHeight, small.emUnits, small.lineUnits,
                    textUnits(small, "M"), textUnits(small, "0"), small.supersample);
        writeFontPreview(preview, font, small);
        for (int page = 1; page <= 9; ++page) {
            Canvas c = helpPicture(page);
            cairo_surface_flush(c.surface);
            writeHelpPreview(preview + "/help" + std::to_string(page) + "_shown.png", small,
                             cairo_image_surface_get_data(c.surface), c.width, c.height,
                             cairo_image_surface_get_stride(c.surface));
            freeCanvas(c);
        }
    }
    if (!writeGlf(out + "/font.glf", font) || !writeGlf(out + "/smallfont.glf", small)) {
        std::fprintf(stderr, "artgen: cannot write the fonts\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
