/*
 * Holds the one global interface state and its reset to defaults.
 */
#include "game/interface.h"

InterfaceState interfaceState;

void resetInterfaceState() { interfaceState = InterfaceState(); }
