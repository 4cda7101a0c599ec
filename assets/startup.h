#pragma once
// Once, after the GL context exists: seed, restore the save, set the GL
// state, load every picture and font, build the fixed tables.
void startup();
