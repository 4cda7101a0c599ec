#pragma once
// Every picture of the game, each drawn onto a fresh canvas.
#include "art.h"

namespace art {

Canvas blockPicture(int color);        // "1.tga" .. "6.tga"
Canvas particlePicture();
Canvas gradientPicture();
Canvas backgroundPicture();
Canvas logoPicture();
Canvas buttonsPicture();
Canvas buttonTextPicture();
Canvas menuTextPicture();
Canvas helpPicture(int page);          // page 1..9

// True when a full-screen picture is fully transparent between the
// logical x positions `from` and `to`, top to bottom.
bool clearBetween(const Canvas& canvas, double from, double to);

}  // namespace art
