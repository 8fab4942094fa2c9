// A test of the real frame drawn in the game's own art (its artwork, ball-set and program libraries
// from the program folder the build makes), an eight-ball game between two people, on a test clock.
#pragma once

#include "tests/app/EightBallFrame.h"
#include "tests/app/GameArtLibraries.h"

class CGameArtFrameTest : public CEightBallFrameTest
{
protected:
    const CGameArtLibraries m_art;
};
