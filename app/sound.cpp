#include "app/sound.h"

void toggleSound() {}
void soundAfterFrame() {}
