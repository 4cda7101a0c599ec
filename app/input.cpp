#include "app/input.h"

void handleEvent(const SDL_Event& event) { (void)event; }
