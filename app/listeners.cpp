#include "app/listeners.h"

#include "app/checkpoint.h"
#include "app/sound.h"
#include "game/events.h"

void afterFrame()
{
    soundAfterFrame();
    checkpointAfterFrame();
    clearGameEvents();
}
