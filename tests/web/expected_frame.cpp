// What the desktop draws of a scripted game, for the browser test to hold
// the page's picture against: a window of WIDTH x HEIGHT under the X server
// in DISPLAY (Mesa), the pictures and fonts from DATA_DIR, then for each
// line of standard input, "SEED OUT EDIT SCRIPT...", the script played
// (app/script.h) with its last tick drawn, and the window's pixels (RGBA,
// bottom row first) written to OUT.
//
// EDIT "-" leaves the frame as drawn. "drop" and "move" draw its display
// list again with one element changed, to show that the comparison sees
// it: the largest textured quad smaller than a hundredth of the screen (a
// block) left out, or moved 2 pixels to the right.
//
// usage: web_expected_frame DATA_DIR WIDTH HEIGHT < STATES
#include <SDL.h>
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/script.h"
#include "render/display_list.h"
#include "app/load_assets.h"
#include "game/resolve.h"
#include "render/gauge.h"
#include "render/replay.h"

namespace {
// The chosen quad's index and the model-view's x scale where it is drawn.
bool findElement(const DisplayList& list, size_t* index, float* scaleX)
{
    float sx = 1.0f;
    float best = 0.0f;
    bool textured = false;
    for (size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& c = list.commands[k];
        if (c.op == DrawOp::Identity) sx = 1.0f;
        if (c.op == DrawOp::Scale) sx *= c.f[0];
        if (c.op == DrawOp::Bind) textured = c.i[0] != 0;
        if (c.op != DrawOp::Quad || !textured) continue;
        const float area = std::abs((c.f[2] - c.f[0]) * (c.f[3] - c.f[1]) * sx * sx);
        if (area < 320.0f * 480.0f / 100.0f && area > best) {
            best = area;
            *index = k;
            *scaleX = sx;
        }
    }
    return best > 0.0f;
}

bool drawEdited(const std::string& edit, int width)
{
    DisplayList list = shownList();
    size_t index = 0;
    float sx = 1.0f;
    if (!findElement(list, &index, &sx)) return false;
    if (edit == "drop") {
        list.commands.erase(list.commands.begin() + static_cast<std::ptrdiff_t>(index));
        if (list.backdrop > static_cast<int32_t>(index)) list.backdrop -= 1;
    } else {
        const float dx = 2.0f * 320.0f / (static_cast<float>(width) * sx);
        list.commands[index].f[0] += dx;
        list.commands[index].f[2] += dx;
    }
    setReplaySavings(false);
    replay(list);
    setReplaySavings(true);
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR WIDTH HEIGHT < STATES\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    askForReplayBuffers();
    SDL_Window* window = SDL_CreateWindow("Quarv frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    setDataDirectory(std::string(argv[1]) + "/");
    // The game the scripts play, its pictures loaded once and kept by each
    // script; on the wall clock, the caller's tick count standing still.
    const auto owned = std::make_unique<Midend>();
    Midend& m = *owned;
    Presentation p;
    const Now now{0, static_cast<int64_t>(std::time(nullptr))};
    setFrameGlState();
    loadAssets(m.game, p);
    buildBurstTables(m.game);
    buildGaugeStrip(p);

    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream fields(line);
        uint32_t seed = 0;
        std::string out;
        std::string edit;
        if (!(fields >> seed >> out >> edit)) continue;
        std::string script;
        std::getline(fields, script);
        if (!playScript(m, p, now, seed, script, tickAndDraw)) {
            std::fprintf(stderr, "a step of %s is not known\n", script.c_str());
            return 1;
        }
        if (edit != "-" && !drawEdited(edit, width)) {
            std::fprintf(stderr, "no element to %s in %s\n", edit.c_str(), script.c_str());
            return 1;
        }
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        if (!file) return 1;
    }
    return 0;
}
