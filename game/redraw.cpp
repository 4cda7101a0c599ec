#include "game/redraw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "game/board.h"
#include "game/state.h"

namespace {
PictureFingerprint comingPicture;
PictureFingerprint shownPicture;
bool shownValid = false;  // false: nothing trustworthy on screen yet

bool isBackdropScreen(int32_t screen)
{
    return screen == Menu || screen == NameEntry || screen == Scores || screen == Help;
}

// holdFrames as the block pass sees it: countHoldFrame runs before it.
int32_t holdFramesWhenDrawn()
{
    const GameState& gs = gameState;
    const bool aiming = gs.hoverRow != -1 || gs.hoverCol != -1;
    return aiming && gs.holdFrames < INT32_MAX ? gs.holdFrames + 1 : gs.holdFrames;
}

int32_t bestScoreShown()
{
    const int32_t* best = bestScoreFor(gameState.mode);
    return best ? *best : 0;
}
}  // namespace

void PictureFingerprint::addText(const char* text, int32_t capacity)
{
    int32_t length = 0;
    while (length < capacity && text[length] != '\0') add(static_cast<unsigned char>(text[length++]));
    add(-1 - length);  // the end, so "ab" + "c" never equals "a" + "bc"
}

// What each drawing step reads, one line per value, in drawing order.
// Adding something to the picture? Add one line with the value it is drawn
// from (a flag, a position, a text), reduced to what the picture shows: a
// notice that stands unchanged while a countdown runs adds
// `countdown > 0`; one that fades adds the countdown itself. Anything a
// play-screen step draws (all steps before the overlay, the menu button
// included) goes here, so that the overlays' kept copy of the play screen
// is refreshed too; what the overlay step draws goes in
// fingerprintPicture below. A value that a rule step inside runFrame
// changes before the drawing reads it (as countHoldFrame does) is added as
// the drawing will see it, or its frames are listed in frameMovesPicture().
// Fixed tables (pictures, fonts, the panel's curve) are left out: they
// never change after start-up. The window's size is not here either:
// size, expose and fullscreen events call requestRedraw().
void fingerprintPlayLayers(PictureFingerprint& fp)
{
    const GameState& gs = gameState;
    fp.clear();
    fp.add(gs.screen);  // lane markers, the aimed-lane tint, which overlay
    // The keyboard's aim marker, drawn with the lane markers on Playing.
    const bool marker = gs.aimMarkerShown && gs.screen == Playing;
    fp.add(marker);
    if (marker) {
        fp.add(gs.aimSide);
        fp.add(gs.aimLane);
    }

    // Particles: their count; while any live, every frame is drawn anyway.
    fp.add(std::max(gs.particleCount, 0));

    // Blocks, in the order the pass draws them.
    const bool aiming = gs.hoverRow != -1 || gs.hoverCol != -1;
    const bool dimmed = aiming && holdFramesWhenDrawn() > 6 && gs.busy == 0 && gs.screen == Playing;
    fp.add(dimmed);
    if (dimmed) {
        fp.add(gs.hoverRow);
        fp.add(gs.hoverCol);
    }
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const Cell& cell = gs.board[column][row];
            if (cell.color <= 0) {
                fp.add(0);
                continue;
            }
            fp.add(cell.color);
            fp.add(cell.x);
            fp.add(cell.y);
        }
    }

    // Panel, previews and score texts.
    fp.add(gs.busy != 0);
    fp.add(std::clamp(gs.busy, 0, 40));  // the fades end at frame 40
    fp.add(gs.nextColor);
    fp.add(gs.afterNextColor);
    fp.add(gs.busy != 0 ? gs.shotColor : 0);
    fp.add(gs.score);
    fp.add(gs.mode);
    if (gs.mode == Timed) {
        fp.add(gs.timeLeft < 0 ? 0 : gs.timeLeft / 10);  // the clock shows hundredths
    } else {
        fp.add(bestScoreShown());
    }
}

void fingerprintPicture(PictureFingerprint& fp)
{
    const GameState& gs = gameState;
    fingerprintPlayLayers(fp);

    // The overlay of the screen (the menu's resume button, the name box's
    // caret and the like belong here).
    if (isBackdropScreen(gs.screen)) {
        fp.add(gs.tintTo);
        fp.add(gs.tintFrom);
        int32_t mixBits = 0;
        std::memcpy(&mixBits, &gs.tintMix, sizeof mixBits);
        fp.add(mixBits);
    }
    // The SOUND ON / OFF notice over every screen; it stands unchanged
    // while its countdown runs.
    fp.add(gs.soundNoticeFrames > 0);
    if (gs.soundNoticeFrames > 0) fp.add(gs.soundNoticeOn);
    switch (gs.screen) {
    case GameOver:
        fp.add(gs.blocksOnBoard == 0);
        break;
    case NameEntry:
        fp.addText(gs.nameBuffer, kNameCapacity - 1);
        fp.add(gs.blocksOnBoard == 0);
        fp.add(gs.score == bestScoreShown() && bestScoreFor(gs.mode) != nullptr);
        fp.add(gs.cleared);
        break;
    case Scores: {
        fp.add(gs.pageIndex);
        const bool known = gs.pageIndex >= 0 && gs.pageIndex < kScoreTables;
        for (const HighScoreEntry& place : gs.highScores[known ? gs.pageIndex : 0]) {
            if (place.score < 0) break;
            fp.addText(place.name.c_str(), static_cast<int32_t>(place.name.size()));
            fp.add(place.score);
        }
        break;
    }
    case Help:
        fp.add(gs.pageIndex);
        break;
    default:
        break;
    }
}

bool frameMovesPicture()
{
    const GameState& gs = gameState;
    if (isBackdropScreen(gs.screen)) return true;     // the backdrop fades every frame
    if (gs.particleCount > 0) return true;            // particles fly and fade
    if (gs.screen == Playing && (gs.shotActive != 0 || gs.busy != 0)) return true;  // a shot runs
    if (gs.mode == Timed && (gs.screen == Playing || gs.timeLeft < 0)) return true;  // the clock
    return false;
}

bool runFrameIfChanged(const FrameDrawing* drawing)
{
    if (!drawing) {
        runFrame(nullptr);
        return false;
    }
    fingerprintPicture(comingPicture);
    const bool moving = frameMovesPicture();
    const bool draw = moving || !shownValid || comingPicture != shownPicture;
    runFrame(draw ? drawing : nullptr);
    if (draw) {
        std::swap(shownPicture, comingPicture);
        // A frame whose own steps changed the picture showed a mix of
        // before and after; the next one is drawn whatever it shows.
        shownValid = !moving;
    }
    return draw;
}

void requestRedraw() { shownValid = false; }
