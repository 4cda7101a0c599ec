#include "app/listeners.h"

#include "app/checkpoint.h"
#include "app/sound.h"
#include "game/daily_play.h"
#include "game/events.h"
#include "persist/daily_file.h"

void afterFrame()
{
    soundAfterFrame();
    if (gameEvents.shotsResolved != 0) updateDailyResult();
    writeDailyFileIfChanged();
    checkpointAfterFrame();
    clearGameEvents();
}
