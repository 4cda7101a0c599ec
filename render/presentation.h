#pragma once
// The presentation: what the screen shows beyond the game itself. The
// backdrop's fade, the short notices, the panel's curve, and the pictures
// and fonts with their GL names. The tick advances it once (stepPresentation);
// drawing reads it.
#include <cstdint>
#include <memory>
#include <string>

#include "assets/font.h"
#include "assets/texture.h"
#include "game/state.h"

constexpr int kGaugeCapacity = 64;

struct Presentation {
    // --- backdrop fade of the overlay screens ---
    int32_t tintTo = -1;   // -1: starts from the queue's colours when next shown
    int32_t tintFrom = 0;
    float tintMix = 0.0f;
    // The fade as this tick's picture shows it, before the tick's step.
    int32_t shownTintFrom = 0;
    int32_t shownTintTo = 0;
    float shownTintMix = 0.0f;

    // --- the SOUND ON / SOUND OFF notice after the M key ---
    int32_t soundNoticeFrames = 0;  // ticks it still shows
    bool soundNoticeOn = true;      // which of the two it says
    std::string noticeText;         // another notice in its place (Share), else ""

    // The player taps rather than types (a phone's page): hints name the
    // tap, not the key. Set by the platform.
    bool touchFirst = false;

    // --- pictures and fonts, filled once by start-up ---
    Font font;
    Font smallFont;
    std::unique_ptr<Texture> logoTexture;
    std::unique_ptr<Texture> helpTextures[kHelpPages];
    std::unique_ptr<Texture> menuTextTexture;
    std::unique_ptr<Texture> buttonTextTexture;
    std::unique_ptr<Texture> buttonsTexture;
    std::unique_ptr<Texture> backgroundTexture;
    std::unique_ptr<Texture> gradientTexture;
    std::unique_ptr<Texture> particleTexture;
    std::unique_ptr<Texture> colorTextures[kBlockColors];

    // --- curved edge of the bottom panel ---
    int32_t gaugeVertexCount = 0;
    float gaugeTexCoords[kGaugeCapacity * 2] = {};
    float gaugeVertices[kGaugeCapacity * 2] = {};

    // The fade and the notice as they start, the pictures and fonts kept:
    // a scripted game starts its frames this way.
    void restartFadeAndNotice();
};

// The backdrop fade's part of a tick, where the overlay is drawn: it starts
// from the queue's colours on a screen with a backdrop, keeps what this
// tick shows, and steps the mix once; a fade that completes draws its next
// colour from the game's generator. The play screen puts it back to start.
void stepBackdropFade(Presentation& p, ScreenState screen, BlockColor nextColor, BlockColor afterNextColor, Random& random);

// The notice's part of a tick, after its frame: one tick less to show.
void stepNotice(Presentation& p);
