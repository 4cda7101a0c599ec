#pragma once
// The player's way to today's board from the menu, for tests whose subject
// is the game played there: DAILY opens the day's page, its first card is
// put away when it shows, and the page's button plays.
#include "midend/actions.h"
#include "tests/support/test_quarv.h"

inline Effects playTodaysBoard(TestQuarv& q)
{
    Effects owed = doAction(q.m, Action{Act::StartDaily}, q.now);
    if (!q.m.dailyIntroSeen) owed |= doAction(q.m, Action{Act::Confirm}, q.now);
    owed |= doAction(q.m, Action{Act::StartDaily}, q.now);
    return owed;
}
