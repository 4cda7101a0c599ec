// Entry point in a browser: the page's folders, then the one start-up
// (app/run_game.h). The pictures and fonts are packed into /data; the save
// directory is kept in IndexedDB (app/platform_web.cpp mounts it).
#include "app/run_game.h"

int main()
{
    return runGame(GameFolders{"/data/", "/save/"});
}
