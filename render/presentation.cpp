/*
 * Advances the presentation's per-tick state: the overlay backdrop's colour fade and the sound
 * notice's countdown. It can also put both back to their start values. stepBackdropFade saves the
 * values the current picture shows before it steps the mix, so drawing reads the fade as it stood
 * before this tick's step. A fade that completes chooses its next target from the game's
 * generator.
 */
#include "render/presentation.h"

void Presentation::restartFadeAndNotice()
{
    // A default-built Presentation supplies the start values, so they follow the member
    // initialisers while fonts and pictures stay loaded.
    const Presentation fresh;
    tintTo = fresh.tintTo;
    tintFrom = fresh.tintFrom;
    tintMix = fresh.tintMix;
    shownTintFrom = fresh.shownTintFrom;
    shownTintTo = fresh.shownTintTo;
    shownTintMix = fresh.shownTintMix;
    soundNoticeFrames = fresh.soundNoticeFrames;
}

namespace {
bool hasBackdrop(ScreenState screen)
{
    return screen == Menu || screen == NameEntry || screen == Scores || screen == Help || screen == DailyPage ||
           screen == BoardAsk || screen == BoardName;
}
}  // namespace

void stepBackdropFade(Presentation& p, ScreenState screen, BlockColor nextColor, BlockColor afterNextColor, Random& random)
{
    if (screen == GameOver) return;  // the game-over panel has no backdrop, and keeps the fade
    if (!hasBackdrop(screen)) {
        p.tintTo = -1;
        p.tintMix = 0.0f;
        return;
    }
    // A target of -1 marks a fade that has not started yet.
    if (p.tintTo == -1) {
        p.tintTo = nextColor;
        p.tintFrom = afterNextColor;
        p.tintMix = 0.0f;
    }
    p.shownTintFrom = p.tintFrom;
    p.shownTintTo = p.tintTo;
    p.shownTintMix = p.tintMix;

    // At 0.012 per tick, the mix first passes 1 after 84 ticks (83 steps give 0.996, 84 give
    // 1.008).
    p.tintMix = static_cast<float>(static_cast<double>(p.tintMix) + 0.012);
    if (p.tintMix > 1.0f) {
        p.tintFrom = p.tintTo;
        p.tintMix = 0.0f;
        // Draws again until the new target differs from the colour the fade just reached.
        do {
            p.tintTo = random.below(6) + 1;
        } while (p.tintTo == p.tintFrom);
    }
}

void stepNotice(Presentation& p)
{
    if (p.soundNoticeFrames > 0) p.soundNoticeFrames -= 1;
}
