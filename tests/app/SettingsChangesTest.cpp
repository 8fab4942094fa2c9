// Changed settings: which parts of the game each changed key touches, and what a started frame
// does about each of them.
#include "app/SettingsChanges.h"

#include "fixtures/ImageFixtures.h"
#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"

#include "foundation/Folders.h"
#include "foundation/LibraryLists.h"
#include "foundation/Settings.h"
#include "gameflow/GameFlow.h"
#include "media/AviClips.h"
#include "media/MusicPlayer.h"
#include "media/Speech.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Profile.h"
#include "render/D3DFramework.h"
#include "render/Light.h"
#include "render/SceneObject.h"
#include "render/TextureManager.h"
#include "render/TextureSet.h"
#include "tools/aviclip/AviWriter.h"
#include "ui/SkinDialog.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
/// The textures' side and the clip's side of the clip rows: the texture's own picture is red,
/// the clip's one frame green.
constexpr LONG CLIP_SIDE = 8;

/// A red picture file made a texture on the frame's device, and a green clip playing on it.
void AddGreenClipOnRedTexture(CMainFrame& frame, const CAppFolder& app)
{
    // Writes a CLIP_SIDE-square bitmap filled with 0xFF0000 into the app folder, then creates and
    // restores it as a texture on the frame's device; the picture's path is the name that later
    // texture lookups and the deletion use.
    SBmpDesc bmp;
    bmp.nWidth = bmp.nHeight = CLIP_SIDE;
    bmp.pixels.assign(CLIP_SIDE * CLIP_SIDE, 0xFF0000);
    const std::string strPicture = app.Folder().File("face.bmp");
    ASSERT_TRUE(WriteBytes(strPicture, EncodeBmp(bmp)));
    CDirect3DDevice* pDevice = frame.GetFramework()->GetD3DDevice();
    ASSERT_EQ(S_OK, CreateTexture(strPicture.c_str()));
    ASSERT_EQ(S_OK, RestoreTexture(strPicture.c_str(), pDevice));
    SAviClipDesc clip;
    clip.nWidth = clip.nHeight = CLIP_SIDE;
    // Three bytes per pixel, so an 8 by 8 frame takes 192 bytes, all zero to start.
    std::vector<BYTE> green(CLIP_SIDE * CLIP_SIDE * 3, 0);
    // Starting at 1 and stepping by 3 touches indices 1, 4, 7 and on up to 190, the middle byte of
    // every triple only, so each pixel is pure green.
    for (std::size_t i = 1; i < green.size(); i += 3)
        green[i] = 0xFF;          // blue, green, red
    clip.frames = {green, green}; // a clip opens on its last frame: the first is drawn next
    std::string strError;
    const std::string strClip = app.Folder().File("face.avi");
    // WriteAviClip fills strError with the reason when it returns false, and the assertion prints
    // it.
    ASSERT_TRUE(WriteAviClip(strClip, clip, strError)) << strError;
    // The clip is tied to the picture's path; the check treats any negative result as failure.
    ASSERT_GE(CAviClipList::AddClip(strClip.c_str(), strPicture.c_str(), 0, 0), 0);
}

/// Whether the clip texture's first pixel is green (the clip's frame) rather than red.
bool ClipTextureShowsGreen(const CAppFolder& app)
{
    // The surface is found by the same path the texture was created under.
    const SurfacePtr pSurface = GetTextureSurface(app.Folder().File("face.bmp").c_str());
    EXPECT_NE(nullptr, pSurface);
    // A missing surface fails through the EXPECT above and is reported as not green instead of
    // being locked.
    if (pSurface == nullptr)
        return false;
    DDSURFACEDESC2 desc;
    // dwSize has to be set before Lock, as DirectDraw requires of its descriptor structs.
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(DD_OK, pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    const auto* pRow = static_cast<const BYTE*>(desc.lpSurface);
    DWORD dwPixel = 0;
    // Only the first pixel's bytes are copied: dwRGBBitCount / 8 is 2 for a 16-bit surface or 4
    // for a 32-bit one, and with fewer than 4 bytes copied the rest of dwPixel stays 0.
    std::memcpy(&dwPixel, pRow, desc.ddpfPixelFormat.dwRGBBitCount / 8);
    pSurface->Unlock(nullptr);
    // desc is a local copy filled by Lock, so its pixel format can still be read after Unlock.
    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    // The texture holds either the red picture or the green frame, so a pixel with neither channel
    // full fails here and prints its raw value.
    EXPECT_TRUE((dwPixel & pf.dwGBitMask) == pf.dwGBitMask || (dwPixel & pf.dwRBitMask) == pf.dwRBitMask) << dwPixel;
    // Green means every green bit set and no red bit, so a full-red pixel gives false.
    return (dwPixel & pf.dwGBitMask) == pf.dwGBitMask && (dwPixel & pf.dwRBitMask) == 0;
}

TEST(SettingsChangesTest, TheDialogSizeIsTheFirstWhosePixelsComeNearestTo200WithinTwenty)
{
    struct SCase
    {
        const char* szName;
        std::vector<std::pair<int, int>> aAt; // (point size, pixels of 100 dialog units); 150 elsewhere
        int nFound;
    };
    // anPixels[5 - 1] = 181 and anPixels[9 - 1] = 219 are each 19 from 200 and anPixels[20 - 1] =
    // 190 is 10 from it, so 20 is found; 220 sits exactly 20 away and is rejected, leaving 8.
    const SCase aCases[] = {
        {"nothing within twenty: the size the skins use", {{10, 175}, {12, 225}}, 8},
        {"200 exactly", {{11, 199}, {13, 200}}, 13},
        {"the nearest, not the first near", {{5, 181}, {9, 219}, {20, 190}}, 20},
        {"of two as near, the smaller", {{30, 210}, {6, 190}}, 6},
        {"twenty off is too far", {{4, 220}}, 8},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // One entry per point size at index nSize - 1; 150 is 50 from 200, so sizes left out never
        // qualify.
        std::vector<int> anPixels(DIALOG_FONT_SIZES, 150);
        for (const auto& [nSize, nPixels] : c.aAt)
            anPixels[static_cast<std::size_t>(nSize - 1)] = nPixels;
        EXPECT_EQ(c.nFound, FindDialogPointSize(anPixels));
    }
}

TEST(SettingsChangesTest, TheMainWindowMeasuresTheDesktopsDialogFontToTheSkinsSize)
{
    // The desktop's dialog font is the 8-point face the skins were laid out for: measured, it
    // gives them that size, and no dialog is laid out again.
    const CAppFolder app;
    app.AddArtworkLibrary();
    // Zeroed first, so the 8 checked below can only come from the frame having been created.
    g_nDialogFontSize = 0;
    {
        // The inner block destroys the frame before the check, so the size read is the one left
        // once the window has come and gone.
        CFrameScope frame(false);
        ASSERT_TRUE(frame.m_bCreated);
    }
    EXPECT_EQ(8, g_nDialogFontSize);
}

TEST(SettingsChangesTest, EachKeyNamesThePartItChanges)
{
    struct SCase
    {
        const char* szName;
        std::function<void(CSettings&)> change;
        DWORD dwExpected;
    };
    const SCase aCases[] = {
        {"Driver", [](CSettings& s) { s.m_strDriver = "Secondary Videocard"; }, SC_DEVICE},
        {"Device", [](CSettings& s) { s.m_strDevice = "Other"; }, SC_DEVICE},
        {"Mode, in case only", [](CSettings& s) { s.m_strMode = "800X600X16"; }, SC_DEVICE},
        {"FullScreen", [](CSettings& s) { s.m_nFullScreen = 1; }, SC_DEVICE},
        {"AdvancedLighting", [](CSettings& s) { s.m_nAdvancedLighting = 0; }, SC_LIGHTING},
        {"HighBallTexture", [](CSettings& s) { s.m_nHighBallTexture = 1; }, SC_BALL_TEXTURES},
        {"Specular", [](CSettings& s) { s.m_nSpecular = 1; }, SC_BALL_TEXTURES},
        {"DrawLevel", [](CSettings& s) { s.m_nDrawLevel = 0; }, SC_DETAIL_LEVEL},
        {"AnimTV", [](CSettings& s) { s.m_nAnimTV = 0; }, SC_CLIPS},
        {"Ad Display enable", [](CSettings& s) { s.m_nAdDisplayEnable = 1; }, SC_AD_DISPLAY},
        {"MusicFile", [](CSettings& s) { s.m_strMusicFile = "Two.mp3"; }, SC_MUSIC_TRACK},
        {"MusicFile, in case only: the same file", [](CSettings& s) { s.m_strMusicFile = "ONE.MP3"; }, 0},
        {"Music Volume", [](CSettings& s) { s.m_nMusicVolume = 100; }, SC_MUSIC_VOLUME},
        {"Music enable", [](CSettings& s) { s.m_nMusicEnable = 1; }, SC_MUSIC_SWITCH},
        {"Volume", [](CSettings& s) { s.m_nVolume = 1000; }, SC_VOLUME},
        {"BallPath1", [](CSettings& s) { s.m_nBallPath1 = 1; }, SC_AIMING_AID},
        {"Speech Mode", [](CSettings& s) { s.m_nSpeechMode = 2; }, SC_COMMENTARY},
        {"HeadLine touches none of them", [](CSettings& s) { s.m_nHeadLine = 1; }, 0},
    };
    // Only the keys the cases change are given values, so each case's copy differs from old in
    // just its own key.
    CSettings old;
    old.m_strDriver = "Primary Videocard";
    old.m_strDevice = "Software";
    old.m_strMode = "800x600x16";
    old.m_nAdvancedLighting = 1;
    old.m_nDrawLevel = 255;
    old.m_nAnimTV = 1;
    old.m_strMusicFile = "One.mp3";
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Each case starts from a fresh copy of old; the two "in case only" rows show that Mode is
        // compared with case, while MusicFile is compared without it.
        CSettings now = old;
        c.change(now);
        EXPECT_EQ(c.dwExpected, CompareSettings(old, now));
    }
}

TEST(SettingsChangesTest, MusicTrackAndCommentaryFollowTheSettings)
{
    CSettings settings;
    settings.m_PlayList.Add("C:\\Music\\One.mp3");
    settings.m_PlayList.Add("C:\\Music\\Two.mp3");
    // The setting differs from the play list entry only in case, and the track returned is the
    // list's own spelling.
    settings.m_strMusicFile = "c:\\music\\two.MP3";
    EXPECT_STREQ("C:\\Music\\Two.mp3", WantedMusicTrack(settings));
    settings.m_strMusicFile = "Three.mp3";
    // A file that is not in the play list gives an empty track.
    EXPECT_STREQ("", WantedMusicTrack(settings));

    struct SCase
    {
        int nSpeechMode, nGameType;
        bool bBothHuman, bOn;
    };
    // Only speech mode 2 in game type 3 with a computer playing turns commentary on; two people,
    // mode 1 or game type 32 each leave it off.
    for (const SCase& c :
         {SCase{2, 3, false, true}, SCase{2, 3, true, false}, SCase{1, 3, false, false}, SCase{2, 32, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.nSpeechMode << " " << c.nGameType << " " << c.bBothHuman);
        settings.m_nSpeechMode = c.nSpeechMode;
        settings.m_nGameType = c.nGameType;
        EXPECT_EQ(c.bOn, IsCommentaryOn(settings, c.bBothHuman));
    }
}

TEST(SettingsChangesTest, StartedFrameAppliesEachChangedKey)
{
    struct SCase
    {
        const char* szName;
        std::function<void(CSettings&)> change;
        std::function<void(CMainFrame&)> check;
        int nEnvironmentChanges; // times the 3-D environment was changed for the window
        bool bEnvironmentFails;
        int nQuitCode;                                                 // -1: none posted
        std::function<void(CMainFrame&)> prepare = [](CMainFrame&) {}; // before the old settings are copied
    };
    const CAppFolder app;
    const CTestClockScope clock{1000}; // the clips stay on their first frame
    // Registers a ball set library, then frees the painter's ball textures and sets the current
    // set to -1, so texturesBack can only pass if applying the change reads the textures again.
    const auto noTextures = [](CMainFrame& f)
    {
        g_astrBallSetLibraries.Add((std::string(VORN_GAME_DIR) + "/VornBall.dat").c_str());
        g_textureSet.LoadTextureSet();
        f.GetBallPainter().FreeBallTextures();
        g_textureSet.m_nCurrent = -1;
    };
    CSceneObject detailed; // an object shown from detail level 2 on
    detailed.m_nLevel = 2;
    const auto texturesBack = [](CMainFrame& f)
    {
        EXPECT_TRUE(f.GetBallPainter().HasTextures());
        EXPECT_GE(g_textureSet.m_nCurrent, 0);
    };
    const SCase aCases[] = {
        {"a new device changes the environment", [](CSettings& s) { s.m_strDevice = "Other"; }, [](CMainFrame&) {}, 1,
         false, -1},
        {"a new driver changes the environment", [](CSettings& s) { s.m_strDriver = "Other"; }, [](CMainFrame&) {}, 1,
         false, -1},
        {"full screen changes the environment", [](CSettings& s) { s.m_nFullScreen = 1; }, [](CMainFrame&) {}, 1, false,
         -1},
        {"an environment that cannot change ends the game with 12", [](CSettings& s) { s.m_strMode = "640x480x16"; },
         [](CMainFrame&) {}, 1, true, 12},
        {"aiming aid on", [](CSettings& s) { s.m_nBallPath1 = 1; },
         [](CMainFrame& f)
         {
             // The aiming aid shows as the option word's 0x80 bit and is also written as BallPath1
             // to the ini file the test points at.
             EXPECT_EQ(0x80u, f.GetOptionWord() & 0x80);
             EXPECT_EQ(1, static_cast<int>(GetPrivateProfileInt("Settings", "BallPath1", -1, GetIniFilePath())));
         },
         0, false, -1},
        {"effects volume", [](CSettings& s) { s.m_nVolume = 30000; },
         [](CMainFrame& f) { EXPECT_EQ(CSoundSystem::VolumeToAttenuation(30000), f.GetSoundSystem().GetVolume()); }, 0,
         false, -1},
        {"commentary against the computer", [](CSettings& s) { s.m_nSpeechMode = 2; },
         [](CMainFrame&) { EXPECT_TRUE(g_Speech.IsActive()); }, 0, false, -1},
        {"music switched on", [](CSettings& s) { s.m_nMusicEnable = 1; },
         [](CMainFrame& f) { EXPECT_EQ(0x2u, f.GetMusicWord() & 0x2); }, 0, false, -1},
        {"music volume with music on plays at it", [](CSettings& s) { s.m_nMusicVolume = 40000; },
         [](CMainFrame& f) { EXPECT_EQ(0x2u, f.GetMusicWord() & 0x2); }, 0, false, -1,
         [](CMainFrame&) { g_Settings.m_nMusicEnable = 1; }},
        {"music switched off", [](CSettings& s) { s.m_nMusicEnable = 0; },
         [](CMainFrame& f) { EXPECT_EQ(0u, f.GetMusicWord() & 0x2); }, 0, false, -1,
         [](CMainFrame& f)
         {
             // Music is switched on against default settings first, and the EXPECT confirms it is
             // playing before the change turns it off.
             g_Settings.m_nMusicEnable = 1;
             f.ApplyMusicSettings(CSettings{});
             EXPECT_EQ(0x2u, f.GetMusicWord() & 0x2);
         }},
        {"no commentary between two people", [](CSettings& s) { s.m_nSpeechMode = 2; },
         [](CMainFrame&) { EXPECT_FALSE(g_Speech.IsActive()); }, 0, false, -1,
         [](CMainFrame& f)
         {
             // Player 2 at level 0 makes both players people; speech is switched on so the check
             // sees the apply calls turn it off.
             f.GetGameFlow().Player2().SetLevel(0);
             g_Speech.SetActive(TRUE);
         }},
        {"music volume with music off starts nothing", [](CSettings& s) { s.m_nMusicVolume = 40000; },
         [](CMainFrame& f) { EXPECT_EQ(0u, f.GetMusicWord() & 0x2); }, 0, false, -1},
        {"the advertising switch changes the environment", [](CSettings& s) { s.m_nAdDisplayEnable = 1; },
         [](CMainFrame&) {}, 1, false, -1},
        {"an environment that cannot change for the advertising switch ends the game with 11",
         [](CSettings& s) { s.m_nAdDisplayEnable = 1; }, [](CMainFrame&) {}, 1, true, 11},
        {"another music file", [](CSettings& s) { s.m_strMusicFile = "two.mp3"; },
         [](CMainFrame&) { EXPECT_STREQ("Two.mp3", g_MusicPlayer.strPath.GetString()); }, 0, false, -1},
        {"lighting lights every lamp", [](CSettings&) {},
         [](CMainFrame&)
         {
             // Lamps are counted so that an empty light table cannot pass the check.
             int nLamps = 0;
             for (int i = 0; i < CLightTable::GetCount(); ++i)
                 if (CLightTable::GetAt(i) != nullptr)
                 {
                     ++nLamps;
                     EXPECT_TRUE(CLightTable::GetOnFlag(i)) << i;
                 }
             EXPECT_GT(nLamps, 0);
         },
         0, false, -1,
         [](CMainFrame&)
         {
             // Advanced lighting is set off, a light table is created if there is none and every
             // lamp's on flag is cleared, so any lamp found lit afterwards was lit by the apply
             // calls.
             g_Settings.m_nAdvancedLighting = 0;
             if (CLightTable::GetAt(0) == nullptr)
                 CLightTable::Create(nullptr);
             for (int i = 0; i < CLightTable::GetCount(); ++i)
                 CLightTable::ClearOnFlag(i);
         }},
        {"the balls' textures read again for a high-resolution change",
         [](CSettings& s) { s.m_nHighBallTexture = 1 - s.m_nHighBallTexture; }, texturesBack, 0, false, -1, noTextures},
        {"the balls' textures read again for a specular change",
         [](CSettings& s) { s.m_nSpecular = 1 - s.m_nSpecular; }, texturesBack, 0, false, -1, noTextures},
        {"detail level 0 hides the detailed objects, and the shown pocket arrow stays",
         [](CSettings& s) { s.m_nDrawLevel = 0; },
         [&detailed](CMainFrame& f)
         {
             // Every scene object except the pocket arrow must be enabled exactly when its level
             // is 0 or lower.
             for (CSceneObject* p = CSceneObject::GetFirst(); p != nullptr; p = p->GetNext())
             {
                 if (p != f.AddPocketArrow())
                 {
                     EXPECT_EQ(p->m_nLevel <= 0, p->IsEnabled() != FALSE) << p->m_strMesh;
                 }
             }
             EXPECT_FALSE(detailed.IsEnabled());
             EXPECT_TRUE(f.AddPocketArrow()->IsEnabled());
         },
         0, false, -1,
         [&detailed](CMainFrame& f)
         {
             // Both objects start enabled, so the check sees the detailed one hidden and the arrow
             // kept.
             detailed.SetEnabled(true);
             f.AddPocketArrow()->SetEnabled(true);
         }},
        {"clips switched on draw their frame into the texture", [](CSettings& s) { s.m_nAnimTV = 1; },
         [&app](CMainFrame&) { EXPECT_TRUE(ClipTextureShowsGreen(app)); }, 0, false, -1,
         [&app](CMainFrame& f)
         {
             // Clips start switched off, so the texture keeps its red picture until the change
             // switches them on.
             g_Settings.m_nAnimTV = 0;
             AddGreenClipOnRedTexture(f, app);
         }},
        {"clips switched off give the texture its picture back", [](CSettings& s) { s.m_nAnimTV = 0; },
         [&app](CMainFrame&) { EXPECT_FALSE(ClipTextureShowsGreen(app)); }, 0, false, -1,
         [&app](CMainFrame& f)
         {
             // Clips start on and one update draws the green frame, which the EXPECT confirms
             // before the change switches clips off.
             g_Settings.m_nAnimTV = 1;
             AddGreenClipOnRedTexture(f, app);
             f.UpdateClipTextures(f.GetFramework()->GetD3DDevice());
             EXPECT_TRUE(ClipTextureShowsGreen(app));
         }},
    };
    app.AddArtworkLibrary();
    // g_Settings is global and shared by every case, so it is saved here and restored after the
    // loop.
    const CSettings oldSettings = g_Settings;
    // Keys the frame writes go to the ini file at GetIniFilePath, the same one the aiming-aid
    // check reads.
    g_Settings.m_strIniFilePath = GetIniFilePath();
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Each case gets a new started frame, so no state carries over from the case before.
        CFrameScope frame(true);
        ASSERT_TRUE(frame.m_bCreated && frame.m_pFrame->IsGameStarted());
        int nChanges = 0;
        // Environment changes are counted instead of made; a case's bEnvironmentFails makes each
        // attempt return FALSE.
        CMainFrame::SetEnvironmentChangeForTests(
            [&]
            {
                ++nChanges;
                return c.bEnvironmentFails ? FALSE : TRUE;
            });
        frame.m_pFrame->GetGameFlow().Player2().SetLevel(3); // the computer plays the second player
        // Resets to a fixed baseline every key the cases change, because earlier cases and their
        // prepare steps left g_Settings altered.
        g_Settings.m_nBallPath1 = g_Settings.m_nMusicEnable = g_Settings.m_nSpeechMode = 0;
        g_Settings.m_nFullScreen = g_Settings.m_nAdDisplayEnable = 0;
        g_Settings.m_nGameType = 3;
        g_Settings.m_nDrawLevel = 255;
        g_Settings.m_PlayList.RemoveAll();
        g_Settings.m_PlayList.Add("One.mp3");
        g_Settings.m_PlayList.Add("Two.mp3");
        g_Settings.m_strMusicFile = "One.mp3";
        g_Settings.m_nAdvancedLighting = 1;
        c.prepare(*frame.m_pFrame);
        // Copied after prepare, so what prepare set is part of the old settings rather than the
        // change.
        const CSettings old = g_Settings;
        c.change(g_Settings);
        // Each apply call receives the old settings, to be compared with the changed g_Settings.
        frame.m_pFrame->ApplyDisplaySettings(old);
        frame.m_pFrame->ApplyAdSetting(old);
        frame.m_pFrame->ApplySettingsChange(old);
        frame.m_pFrame->ApplySoundSettings(old);
        c.check(*frame.m_pFrame);
        EXPECT_EQ(c.nEnvironmentChanges, nChanges);
        MSG msg;
        // PM_REMOVE takes the quit message out of the queue, so a later case never sees an earlier
        // case's exit code.
        const bool bQuit = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.nQuitCode, bQuit ? static_cast<int>(msg.wParam) : -1);
        // Undoes what a case may leave behind: the test hook, the clips, the face.bmp texture and
        // the extra ball set library, then reloads the texture set.
        CMainFrame::SetEnvironmentChangeForTests(nullptr);
        CAviClipList::RemoveAll();
        DeleteTexture(app.Folder().File("face.bmp").c_str());
        g_astrBallSetLibraries.RemoveAll();
        g_textureSet.LoadTextureSet();
    }
    // Speech, the music path and the settings are globals, restored here for the tests that
    // follow.
    g_Speech.SetActive(FALSE);
    g_MusicPlayer.strPath = "";
    g_Settings = oldSettings;
}
} // namespace
