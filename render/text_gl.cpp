#include "render/text.h"

void drawText(const Font&, float, float, const char*, float) {}
void drawTextCentered(const Font&, float, float, const char*, float) {}
void drawTextRight(float, float, const char*, float) {}
