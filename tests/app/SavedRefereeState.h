// Saved games the tests write for the program to resume: the referee's rule state kept as the
// last shot judged left it.
#pragma once

#include "gameflow/SavedGame.h"
#include "simulation/Referee.h"

#include <gtest/gtest.h>

/// The break made, then the referee's packed state kept in the saved game.
inline void KeepRefereeAfterBreak(CSavedGame& save, CReferee& referee)
{
    referee.SetBreakMade(TRUE);
    referee.SetFlags(REF_BREAK_MADE);
    save.m_nBreakPlayed = 1;
    int nSize = 0;
    const BYTE* pState = referee.PackState(&nSize, 0);
    save.m_abRefereeState.assign(pState, pState + nSize);
}

/// Ann and Bob at the machine at the skill level given (0: people), Ann to play in the mode given,
/// a match of the game type given on the green cloth; then the game written to its file.
inline ::testing::AssertionResult SeatAnnAndBobAndWrite(CSavedGame& save, int nLevel, DWORD dwMode, int nGameType)
{
    save.m_Player1.GetNameRef() = "Ann";
    save.m_Player2.GetNameRef() = "Bob";
    for (CPlayer* pPlayer : {&save.m_Player1, &save.m_Player2})
    {
        pPlayer->SetLocal();
        pPlayer->SetLevel(nLevel);
    }
    save.m_nCurrentPlayer = 1;
    save.m_nGameMode = dwMode;
    save.m_Settings = SSavedSettings{0, 0, 0, nGameType, 1, 0, 0x336633, 0};
    if (!save.Write())
        return ::testing::AssertionFailure() << save.GetReason().Str();
    return ::testing::AssertionSuccess();
}
