#include "app/load_assets.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets/coverage.h"
#include "assets/glf.h"
#include "assets/tga.h"
#include "game/state.h"
#include "render/presentation.h"

namespace {

std::string dataDir;
bool helpPageUsable[kHelpPages] = {};  // found at start-up, not yet failed
bool helpPagesLater = false;

void dropUploadedPages(Presentation& p)
{
    for (std::unique_ptr<Texture>& page : p.helpTextures) {
        if (!page) continue;
        const GLuint name = page->textureName;
        glDeleteTextures(1, &name);
        page.reset();
    }
}

// Once uploaded, GL holds the picture; only the block pictures' decoded
// pixels go on, into the game, whose bursts are made of them. Freed at
// once, so start-up never holds more than one decoded picture beside the
// uploaded ones.
// `bursts` takes the block pictures' pixels.
std::unique_ptr<Texture> loadData(const char* name, GameState* bursts = nullptr, int color = 0)
{
    std::unique_ptr<Texture> texture = loadTga((dataDir + name).c_str());
    if (!texture) return texture;
    if (bursts) {
        bursts->blockPixels[color - 1] = takeBlockPixels(*texture);
    } else {
        findShownParts(*texture);  // overlays draw only where it shows
    }
    std::vector<uint8_t>().swap(texture->pixels);
    return texture;
}

std::unique_ptr<Texture> loadNumbered(const char* pattern, int n, GameState* bursts = nullptr)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return loadData(name, bursts, n);
}

}  // namespace

void showHelpPage(Presentation& p, int index)
{
    if (index < 0 || index >= kHelpPages || p.helpTextures[index] || !helpPageUsable[index]) return;
    dropUploadedPages(p);
    p.helpTextures[index] = loadNumbered("h%i.tga", index + 1);
    // A file that went bad since start-up has printed its message; once is enough.
    helpPageUsable[index] = p.helpTextures[index] != nullptr;
}

void releaseHelpPages(Presentation& p)
{
    dropUploadedPages(p);
    for (bool& usable : helpPageUsable) usable = false;
}

void leaveHelpPagesForLater() { helpPagesLater = true; }

void checkHelpPages(Presentation& p)
{
    dropUploadedPages(p);
    for (int n = 1; n <= kHelpPages; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "h%i.tga", n);
        helpPageUsable[n - 1] = checkTga((dataDir + name).c_str());
    }
}

void setDataDirectory(const std::string& dir) { dataDir = dir; }
const std::string& dataDirectory() { return dataDir; }

void loadAssets(GameState& game, Presentation& p)
{
    // A picture that fails to load prints its message and leaves its handle
    // empty; drawing skips it.
    for (int n = 1; n <= kBlockColors; ++n) {
        p.colorTextures[n - 1] = loadNumbered("%i.tga", n, &game);
    }
    // The help pages are only looked at here; each is uploaded when shown.
    if (helpPagesLater) {
        releaseHelpPages(p);
    } else {
        checkHelpPages(p);
    }

    p.particleTexture = loadData("particle.tga");
    p.gradientTexture = loadData("gradient.tga");
    p.backgroundTexture = loadData("background.tga");
    p.buttonsTexture = loadData("buttons.tga");
    p.buttonTextTexture = loadData("buttontext.tga");
    p.menuTextTexture = loadData("menutext.tga");
    p.logoTexture = loadData("quarv.tga");

    GLuint fontNames[2] = {0, 0};
    glGenTextures(2, fontNames);
    loadFont(p.font, (dataDir + "font.glf").c_str(), fontNames[0]);
    loadFont(p.smallFont, (dataDir + "smallfont.glf").c_str(), fontNames[1]);
}
