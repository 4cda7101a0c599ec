#pragma once
// The daily board's table on the day's page, and its two screens (the
// Yes/No question and the name to post under). Recording steps: they read
// m.board (game/daily_board.h) and change nothing.
#include <cstdint>

// Records the table of `day` in the band (the drawing frame's
// coordinates, y down; the text frame mirrors y), called with the identity
// frame loaded; it may leave any frame, colour or binding behind, which
// the page sets again. The band holds the top 10 (rank, name, score,
// shots) under headings with the player's row marked, the player's
// "#12 OF 340", a status line, and the two small
// buttons (posting choice and name, "Delete my results"). False, recording nothing, when there is nothing
// to show (no score server known): the page then shows its own content
// there.
bool recordDailyTable(const Scene& s, int32_t day, float left, float top, float right, float bottom);

// The BoardAsk and BoardName screens, over the backdrop.
void recordBoardAsk(const Scene& s);
void recordBoardName(const Scene& s);
