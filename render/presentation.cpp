#include "render/presentation.h"

#include <new>

Presentation presentation;

void resetPresentation()
{
    presentation.~Presentation();
    new (&presentation) Presentation();
}

void resetPresentationSteps()
{
    Presentation& p = presentation;
    const Presentation fresh;
    p.tintTo = fresh.tintTo;
    p.tintFrom = fresh.tintFrom;
    p.tintMix = fresh.tintMix;
    p.shownTintFrom = fresh.shownTintFrom;
    p.shownTintTo = fresh.shownTintTo;
    p.shownTintMix = fresh.shownTintMix;
    p.soundNoticeFrames = fresh.soundNoticeFrames;
}

namespace {
bool hasBackdrop(ScreenState screen)
{
    return screen == Menu || screen == NameEntry || screen == Scores || screen == Help || screen == DailyPage ||
           screen == BoardAsk || screen == BoardName;
}
}  // namespace

void stepBackdropFade(ScreenState screen, BlockColor nextColor, BlockColor afterNextColor, Random& random)
{
    Presentation& p = presentation;
    if (screen == GameOver) return;  // the game-over panel has no backdrop, and keeps the fade
    if (!hasBackdrop(screen)) {
        p.tintTo = -1;
        p.tintMix = 0.0f;
        return;
    }
    if (p.tintTo == -1) {
        p.tintTo = nextColor;
        p.tintFrom = afterNextColor;
        p.tintMix = 0.0f;
    }
    p.shownTintFrom = p.tintFrom;
    p.shownTintTo = p.tintTo;
    p.shownTintMix = p.tintMix;

    p.tintMix = static_cast<float>(static_cast<double>(p.tintMix) + 0.012);
    if (p.tintMix > 1.0f) {
        p.tintFrom = p.tintTo;
        p.tintMix = 0.0f;
        do {
            p.tintTo = random.below(6) + 1;
        } while (p.tintTo == p.tintFrom);
    }
}

void stepNotice()
{
    if (presentation.soundNoticeFrames > 0) presentation.soundNoticeFrames -= 1;
}
