// The watermark on the cloth tells the player's trophy in the game's own art: leaves for the
// silver, stars for the gold, the plain mark otherwise, each picture found in the artwork.
#include "tests/app/WholeFrame.h"

#include "platform/win32/Clock.h"
#include "render/SceneObject.h"
#include "render/TextureManager.h"
#include "render/XFile.h"
#include "ui/SceneOrder.h"

#include <gtest/gtest.h>
#include <string>

TEST(FrameTrophyWatermarkTest, TheWatermarkShowsLeavesForSilverStarsForGoldAndItsMarkOtherwise)
{
    CWholeFrame whole(32);
    ASSERT_TRUE(whole.FillTheScreen());
    const CSceneObject* pMark = CSceneObject::FindSceneObjectByKind(KIND_WATERMARK);
    ASSERT_NE(nullptr, pMark);
    ASSERT_NE(nullptr, pMark->GetFrame());
    const struct
    {
        int nTrophy;
        const char* szPicture;
    } aCases[] = {{3, "waterstars.jpg"}, {2, "waterweed.bmp"}, {1, "watermark.bmp"}, {0, "watermark.bmp"}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nTrophy);
        g_Settings.m_nTrophy = c.nTrophy;
        whole.Tick();
        const CXFileObject* pMesh = pMark->GetFrame()->GetFirstMesh();
        ASSERT_NE(nullptr, pMesh);
        for (const SXFileGroup& group : pMesh->Groups())
            EXPECT_EQ(c.szPicture, group.strTexture);
        EXPECT_NE(nullptr, GetTextureSurface(c.szPicture)) << "the picture was found";
    }
}

TEST(FrameTrophyWatermarkTest, ATrophysPictureShowsOnlyWhereTheMarksOwnPictureLetsIt)
{
    // The pair in two texture stages: the mark's own picture multiplies the trophy's, so the
    // trophy's leaves or stars change nothing beyond the pixels the mark alone lights. The clock
    // stands still, or the aiming aid's paths could appear between two of the frames compared.
    const CTestClockScope clock(5000);
    CWholeFrame whole(32);
    ASSERT_TRUE(whole.FillTheScreen());
    CSceneObject* pMark = CSceneObject::FindSceneObjectByKind(KIND_WATERMARK);
    ASSERT_NE(nullptr, pMark);
    const auto frameWith = [&](int nTrophy, bool bMark)
    {
        g_Settings.m_nTrophy = nTrophy;
        pMark->SetEnabled(bMark);
        return whole.Tick();
    };
    const std::vector<DWORD> cloth = frameWith(0, false), plain = frameWith(0, true);
    // The pixels the mark alone lights, and the box round them.
    std::vector<bool> abLit(plain.size());
    RECT rcMark{WHOLE_FRAME_SCREEN.cx, WHOLE_FRAME_SCREEN.cy, 0, 0};
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        abLit[i] = plain[i] != cloth[i];
        if (!abLit[i])
            continue;
        const auto x = static_cast<LONG>(i % WHOLE_FRAME_SCREEN.cx), y = static_cast<LONG>(i / WHOLE_FRAME_SCREEN.cx);
        rcMark = RECT{std::min(rcMark.left, x), std::min(rcMark.top, y), std::max(rcMark.right, x + 1),
                      std::max(rcMark.bottom, y + 1)};
    }
    ASSERT_LT(rcMark.left, rcMark.right) << "the mark shows";
    for (const int nTrophy : {2, 3})
    {
        SCOPED_TRACE(nTrophy);
        const std::vector<DWORD> pair = frameWith(nTrophy, true);
        int nChanged = 0, nBeyond = 0;
        for (LONG y = rcMark.top - 4; y < rcMark.bottom + 4; ++y)
            for (LONG x = rcMark.left - 4; x < rcMark.right + 4; ++x)
            {
                const auto i = static_cast<std::size_t>(y * WHOLE_FRAME_SCREEN.cx + x);
                if (pair[i] == plain[i])
                    continue;
                ++nChanged;
                nBeyond += abLit[i] ? 0 : 1;
            }
        EXPECT_GT(nChanged, 0) << "the trophy's picture shows in the mark";
        EXPECT_EQ(0, nBeyond) << "pixels changed where the mark's own picture lights nothing";
    }
    pMark->SetEnabled(true);
}
