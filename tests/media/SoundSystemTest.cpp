// The sound layer over the dummy audio driver: the slot table, playing, volume, mute, stop and a
// machine without sound.
#include "media/SoundSystem.h"

#include "fixtures/AudioFixtures.h"

#include "platform/EnvScope.h"
#include "platform/TempFolder.h"
#include "platform/win32/Modules.h"
#include "platform/win32/ResourceLibrary.h"

#include <gtest/gtest.h>

namespace
{

// Effect resource ids start here, and each effect FIRST_EFFECT + i is expected to load into slot
// i.
constexpr int FIRST_EFFECT = 3000;
// Once the 63 effects and one phrase are loaded, the slot table is full: the table test sees the
// count stop at GAME_EFFECTS + 1, which it also expects to equal SOUND_SLOTS.
constexpr int GAME_EFFECTS = 63;

/// A sound library with the game's 63 effects (ids 3000..3062: short tones) and two phrases.
class CSoundSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CResourceLibraryWriter writer;
        std::string strError;
        // A 600 Hz tone of 0.15 s at 22050 Hz, mono, 16-bit. The play tests measure this 0.15 s
        // length back from the output.
        const std::vector<BYTE> tone = EncodeWave(22050, 1, 16, MakeTone(600, 22050, 0.15));
        for (int i = 0; i < GAME_EFFECTS; ++i)
            ASSERT_TRUE(writer.Add(SResourceKey::Name("WAVE"), SResourceKey::Id(static_cast<WORD>(FIRST_EFFECT + i)), 0,
                                   tone, strError));
        ASSERT_TRUE(writer.Add(SResourceKey::Name("WAVE"), SResourceKey::Name("hello.wav"), 0, tone, strError));
        ASSERT_TRUE(writer.Add(SResourceKey::Name("WAVE"), SResourceKey::Name("bye.wav"), 0, tone, strError));
        // The damaged phrase keeps only the first 30 bytes of the encoded wave, and the table test
        // expects playing it to fail without taking a slot.
        ASSERT_TRUE(writer.Add(SResourceKey::Name("WAVE"), SResourceKey::Name("broken.wav"), 0,
                               std::vector<BYTE>(tone.begin(), tone.begin() + 30), strError));
        m_strLibrary = m_folder.File("VornWave.dll");
        ASSERT_TRUE(writer.WriteFile(m_strLibrary, strError)) << strError;
    }

    /// Plays a slot with the tap on; the peak of one channel of what came out.
    float PlayedPeak(CSoundSystem& sound, int nSlot, int nChannel = 0, const CVector3& at = CVector3(0, 0, 1))
    {
        // The output is captured around the Play call for as long as the slot reports playing, so
        // the peak is taken over the whole effect.
        const auto tapped = TapWhilePlaying(
            sound.GetDirectSound()->Output(), [&] { EXPECT_TRUE(sound.Play(nSlot, at, 0)); },
            [&] { return sound.IsSlotPlaying(nSlot) != FALSE; });
        return Peak(Channel(tapped, nChannel));
    }

    // This lives as long as the fixture, so every CSoundSystem made in a test opens SDL's dummy
    // driver unless a test overrides it.
    const CEnvScope m_driver{"SDL_AUDIODRIVER", "dummy"}; // also when the program is run by hand
    CTempFolder m_folder;
    std::string m_strLibrary;
};

} // namespace

TEST(SoundVolumeTest, VolumeToAttenuation)
{
    // These pairs fit -3000 * (65535 - v) / 65535 truncated toward zero, with v clamped to
    // 0..65535. For example, 32768 gives -1499.98, which becomes -1499, and 21845 (one third)
    // gives -2000. Values 0 and below give -3000, and 65534 and above give 0.
    const std::pair<int, int> aCases[] = {{65535, 0}, {0, -3000}, {32768, -1499}, {-5, -3000},
                                          {70000, 0}, {65534, 0}, {1, -2999},     {21845, -2000}};
    for (const auto& [nVolume, nMb] : aCases)
    {
        SCOPED_TRACE(nVolume);
        EXPECT_EQ(CSoundSystem::VolumeToAttenuation(nVolume), nMb);
    }
}

TEST_F(CSoundSystemTest, EffectsFillTheTableAndTheHoldersShareWhatIsLeft)
{
    CSoundSystem sound(m_strLibrary.c_str());
    ASSERT_TRUE(sound.Create(nullptr));
    ASSERT_TRUE(sound.IsAvailable());
    // Effects take slots in load order, starting at slot 0.
    for (int i = 0; i < GAME_EFFECTS; ++i)
        ASSERT_EQ(sound.LoadWave(FIRST_EFFECT + i), i);
    EXPECT_EQ(sound.LoadWave(4000), -1); // no such resource: the count stays
    EXPECT_EQ(sound.GetLoadedCount(), GAME_EFFECTS);

    // The phrases come from the same file, reached through a separately loaded module handle.
    HMODULE hPhrases = LoadLibraryA(m_strLibrary.c_str());
    ASSERT_NE(hPhrases, nullptr);
    const CVector3 origin;
    EXPECT_FALSE(sound.PlayInHolderA(hPhrases, "broken.wav", "WAVE", origin)); // a damaged phrase takes no slot
    EXPECT_EQ(sound.GetLoadedCount(), GAME_EFFECTS);
    EXPECT_TRUE(sound.PlayInHolderA(hPhrases, "hello.wav", "WAVE", origin));
    EXPECT_EQ(sound.GetLoadedCount(), GAME_EFFECTS + 1);
    // Slot 63 is the first free slot after the effects in 0..62, so holder A's phrase lands there.
    EXPECT_TRUE(sound.IsSlotPlaying(63));
    // The same holder again reuses its slot: the count grows only the first time.
    EXPECT_TRUE(sound.PlayInHolderA(hPhrases, "bye.wav", "WAVE", origin));
    EXPECT_EQ(sound.GetLoadedCount(), GAME_EFFECTS + 1);
    // The second holder finds the table full and nothing changes.
    EXPECT_FALSE(sound.PlayInHolderB(hPhrases, "hello.wav", "WAVE", origin));
    // Holder B finds no free slot, and the count it sees is the table size.
    EXPECT_EQ(sound.GetLoadedCount(), SOUND_SLOTS);
    // A full table refuses new effects with -1, and SOUND_SLOTS is past the last valid index for a
    // direct load.
    EXPECT_EQ(sound.LoadWave(FIRST_EFFECT), -1);
    EXPECT_FALSE(sound.LoadWaveResource(hPhrases, "hello.wav", "WAVE", SOUND_SLOTS));
    // The refused attempts leave holder A's phrase playing.
    EXPECT_TRUE(sound.IsSlotPlaying(63));
    FreeLibrary(hPhrases);
}

TEST_F(CSoundSystemTest, PlayAnswersAndNeverRestartsAPlayingSound)
{
    CSoundSystem sound(m_strLibrary.c_str());
    ASSERT_TRUE(sound.Create(nullptr));
    ASSERT_EQ(sound.LoadWave(FIRST_EFFECT), 0);
    const CVector3 at(0, 0, 1);
    // Indexes outside 0..SOUND_SLOTS-1 are refused. An empty slot inside the range answers true
    // but plays nothing.
    EXPECT_FALSE(sound.Play(-1, at, 0));
    EXPECT_FALSE(sound.Play(SOUND_SLOTS, at, 0));
    EXPECT_TRUE(sound.Play(5, at, 0)); // empty slot
    EXPECT_FALSE(sound.IsSlotPlaying(5));
    EXPECT_FALSE(sound.IsSlotPlaying(-1));

    const auto tapped = TapWhilePlaying(
        sound.GetDirectSound()->Output(),
        [&]
        {
            EXPECT_TRUE(sound.Play(0, at, 0));
            EXPECT_TRUE(sound.IsSlotPlaying(0));
            EXPECT_TRUE(sound.Play(0, at, 0)); // still playing: answered, not restarted
        },
        [&] { return sound.IsSlotPlaying(0) != FALSE; });
    const int nRate = sound.GetDirectSound()->Output().Rate();
    // The audible length is the samples above 0.02 divided by the output rate. A restart would
    // stretch it past 0.15 ± 0.003 s.
    EXPECT_NEAR(static_cast<double>(FindSound(Channel(tapped, 0), 0.02f).Length()) / nRate, 0.15, 0.003);
}

TEST_F(CSoundSystemTest, VolumeTakesEffectAtTheNextPlay)
{
    CSoundSystem sound(m_strLibrary.c_str());
    ASSERT_TRUE(sound.Create(nullptr));
    ASSERT_EQ(sound.LoadWave(FIRST_EFFECT), 0);
    // A source straight ahead reaches each channel at 1/√2 of the tone's 0.5 peak, which is the
    // peak the fully-right case measures.
    const float fCentre = 0.5f * 0.70710678f;
    EXPECT_NEAR(PlayedPeak(sound, 0), fCentre, 0.01f);
    sound.SetVolume(0); // -30 dB
    EXPECT_EQ(sound.GetVolume(), -3000);
    // -30 dB is a factor of 10^(-30/20) ≈ 0.0316, so the expected peak is about 0.0112.
    EXPECT_NEAR(PlayedPeak(sound, 0), fCentre * 0.0316f, 0.002f);
    sound.SetVolume(65535);
    // Effects are placed around the listener: one to its right plays on the right only.
    sound.SetListener(CVector3(1, 0.5f, 1), CVector3(0, 0, 1), CVector3(0, 1, 0));
    EXPECT_NEAR(PlayedPeak(sound, 0, 1, CVector3(9, 0.5f, 1)), 0.5f, 0.01f);
    EXPECT_NEAR(PlayedPeak(sound, 0, 0, CVector3(9, 0.5f, 1)), 0.0f, 0.002f);
}

TEST_F(CSoundSystemTest, MutedPlaysNothingAndStopAllStops)
{
    CSoundSystem sound(m_strLibrary.c_str());
    ASSERT_TRUE(sound.Create(nullptr));
    ASSERT_EQ(sound.LoadWave(FIRST_EFFECT), 0);
    ASSERT_EQ(sound.LoadWave(FIRST_EFFECT + 1), 1);
    sound.SetMuted(true);
    EXPECT_TRUE(sound.IsMuted());
    // Play still runs while muted, but the tapped output stays exactly zero.
    EXPECT_EQ(PlayedPeak(sound, 0), 0.0f);
    sound.SetMuted(false);
    const CVector3 at(0, 0, 1);
    EXPECT_TRUE(sound.Play(0, at, 0));
    EXPECT_TRUE(sound.Play(1, at, 0));
    // Stopping needs no slot list: both effects stop with one call.
    sound.StopAll();
    EXPECT_FALSE(sound.IsSlotPlaying(0));
    EXPECT_FALSE(sound.IsSlotPlaying(1));
    // A stopped effect plays whole again.
    const int nRate = sound.GetDirectSound()->Output().Rate();
    const auto tapped = TapWhilePlaying(
        sound.GetDirectSound()->Output(), [&] { sound.Play(0, at, 0); }, [&] { return sound.IsSlotPlaying(0) != 0; });
    EXPECT_NEAR(static_cast<double>(FindSound(Channel(tapped, 0), 0.02f).Length()) / nRate, 0.15, 0.003);
}

TEST_F(CSoundSystemTest, WithoutADeviceTheGameRunsSilent)
{
    // This override hides the fixture's dummy driver for this test only. Create still succeeds,
    // but the system reports no device, loads nothing, answers Play with true, and refuses
    // SetCooperation.
    const CEnvScope driver("SDL_AUDIODRIVER", "no-such-driver");
    CSoundSystem sound(m_strLibrary.c_str());
    EXPECT_TRUE(sound.Create(nullptr));
    EXPECT_FALSE(sound.IsAvailable());
    EXPECT_EQ(sound.LoadWave(FIRST_EFFECT), -1);
    EXPECT_TRUE(sound.Play(0, CVector3(), 0));
    EXPECT_FALSE(sound.SetCooperation(nullptr, 1));
}

TEST_F(CSoundSystemTest, WithoutTheLibraryNothingLoads)
{
    // With no library but a working device, loading fails while SetCooperation still succeeds.
    CSoundSystem sound(m_folder.File("missing.dll").c_str());
    ASSERT_TRUE(sound.Create(nullptr));
    EXPECT_EQ(sound.LoadWave(FIRST_EFFECT), -1);
    EXPECT_TRUE(sound.SetCooperation(nullptr, 1));
}
