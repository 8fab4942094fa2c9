// A test of the real frame in an eight-ball game between two people, on a test clock, in a program
// folder of its own, with the game's program library for the resources (its cursors among them)
// and the settings the test found put back at its end.
#pragma once

#include "tests/app/AppFolder.h"

#include "foundation/GameModeWord.h"
#include "foundation/Settings.h"
#include "platform/mfc/AfxResource.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Modules.h"
#include "simulation/Referee.h"

#include <gtest/gtest.h>
#include <string>

class CEightBallFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedSettings = g_Settings;
        g_Settings.SetDefaults();
        g_Settings.m_nGameType = GAME_8BALL;
        g_Settings.m_nCompetitionType = 1;
        m_hResources = LoadLibrary((std::string(VORN_GAME_DIR) + "/VornRes.dll").c_str());
        AfxSetResourceHandle(m_hResources);
    }
    void TearDown() override
    {
        g_nGameMode = 0;
        g_Settings = m_savedSettings;
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hResources);
    }

    CTestClockScope m_clock{1000};
    const CAppFolder m_app;
    HINSTANCE m_hResources = nullptr;
    CSettings m_savedSettings;
};
