#pragma once
// A write to a closed pipe or past a file-size limit fails like any other
// write instead of killing the game; SIGTERM, SIGINT and SIGHUP end the loop
// the way Escape does, so the game saves and quits; a second one of them
// ends the process at once.
void installSignalHandlers();
