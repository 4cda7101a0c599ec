#pragma once
// A press of a button of some device (a key, a pad button), as input.cpp
// carries it out: the binding the device's table gives on the current
// screen acts as a key of the key table does (a button that stands for a
// click prints its spot). `repeat`: the button is held.
#include <cstdint>

#include "game/actions.h"

using ButtonTable = const Binding* (*)(ScreenState screen, int32_t code);
void pressButton(ButtonTable table, int32_t code, bool repeat);
