// The real program with the game's own sounds, on SDL's disk audio driver, read back from what it
// played: the power scale's ticks while Up draws the cue back, a break at the highest volume kept
// inside full scale, a break seen from the top sounding left and right, one pocket sound for a
// shot that drops three balls, and music out of the box: the game's own tracks, and an ".asf"
// track put in the music folder.
#include "fixtures/AudioFixtures.h"
#include "fixtures/LastGameFile.h"
#include "fixtures/ProgramRun.h"
#include "tests/assets/GameFiles.h"

#include "platform/media/MusicDecoder.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Profile.h"
#include "render/TableSpace.h"
#include "simulation/PhysicsConstants.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace
{

/// A run of the game whose sound device writes what it plays to a file of the run's folder.
class CAudioRun : public CProgramRun
{
public:
    CAudioRun() : CProgramRun(GamePath("Vorn"), VORN_GAME_DIR)
    {
        SetVariable("SDL_AUDIODRIVER", "disk");
        SetVariable("SDL_DISKAUDIOFILE", (Root() / "audio.raw").string());
    }
    void SetSetting(const char* szKey, const char* szValue) const
    {
        WritePrivateProfileString("Settings", szKey, szValue, (Program() / "Vorn.ini").string().c_str());
    }
    std::vector<std::int16_t> Played() const { return ReadStereo16((Root() / "audio.raw").string()); }
};

/// The output's rate: the game asks for 44.1 kHz first, and the disk driver takes it.
constexpr int RATE = 44100;

/// The separate sounds of a signal: stretches louder than the threshold, apart by at least
/// nGapMs of quiet.
std::vector<SSpan> Bursts(std::span<const float> samples, float fThreshold, int nGapMs)
{
    std::vector<SSpan> aBursts;
    const auto nGap = static_cast<std::size_t>(RATE * nGapMs / 1000);
    std::size_t nQuiet = nGap;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        if (std::fabs(samples[i]) <= fThreshold)
        {
            ++nQuiet;
            continue;
        }
        if (nQuiet >= nGap || aBursts.empty())
            aBursts.push_back(SSpan{i, i + 1});
        aBursts.back().nEnd = i + 1;
        nQuiet = 0;
    }
    return aBursts;
}

/// The step (0 to 12) of the power scale whose tick (a semitone apart from 660 Hz) a frequency is,
/// when it is one.
std::optional<int> TickStep(double dHz)
{
    const double dStep = 12.0 * std::log2(dHz / 660.0);
    const double dNearest = std::round(dStep);
    if (dNearest < 0.0 || dNearest > 12.0 || std::fabs(dStep - dNearest) > 0.25)
        return std::nullopt;
    return static_cast<int>(dNearest);
}

/// One run for both tests: two people at nine-ball at the highest volume; the ball in hand is set
/// down, Up draws the cue back to the end of its swing with the ticks of the power scale, and Enter
/// breaks.
class GameProgramSoundTest : public testing::Test
{
protected:
    /// Presses of Up that bring the cue from its least to the end of its swing, half a scene unit
    /// each, with some to spare.
    static constexpr int UP_PRESSES = 40;

    static void SetUpTestSuite()
    {
        s_pRun = new CAudioRun;
        for (const auto& [szKey, szValue] :
             {std::pair{"Player level 2", "0"}, std::pair{"GameType", "9"}, std::pair{"Competition Type", "1"},
              std::pair{"Volume", "65535"}, std::pair{"Music enable", "0"}})
            s_pRun->SetSetting(szKey, szValue);
        // Each press of Up draws the cue back by one step of the key and plays the tick of the
        // scale's step it reaches; the next press waits until that tick has been played out, so
        // that however quickly frames come each tick is a sound of its own. The window closes once
        // the break's sounds have been played out.
        std::string strScript = "seen Game: at rest, it can be saved or loaded\n"
                                "after 0 mouse down left 400 300\nafter 0 mouse up left 400 300\n"
                                "seen Game: at rest, it can be saved or loaded\nafter 0 mouse move 400 300\n";
        for (int i = 0; i < UP_PRESSES; ++i)
            strScript += "after 0 key press Up\nseen Sound: the power ticks have ended\n";
        strScript += "after 0 key press Return\nseen Game: shot 1 judged\nseen Sound: the shot's sounds have ended\n"
                     "after 0 close\nanswer ok\n";
        s_nStatus = s_pRun->Run(strScript);
        s_played = s_pRun->Played();
    }
    static void TearDownTestSuite()
    {
        delete s_pRun;
        s_pRun = nullptr;
        s_played.clear();
    }

    static CAudioRun* s_pRun;
    static int s_nStatus;
    static std::vector<std::int16_t> s_played;
};

CAudioRun* GameProgramSoundTest::s_pRun = nullptr;
int GameProgramSoundTest::s_nStatus = -1;
std::vector<std::int16_t> GameProgramSoundTest::s_played;

} // namespace

// Up drawing the cue back plays the power scale's ticks, and nothing else: each sound heard then is
// a tick of the scale, each at least as high as the one before, over several steps.
TEST_F(GameProgramSoundTest, UpPlaysThePowerTicksInOrder)
{
    ASSERT_EQ(0, s_nStatus) << s_pRun->Log();
    ASSERT_NE(std::string::npos, s_pRun->Log().find(" strikes at ")) << s_pRun->Log();
    ASSERT_NE(std::string::npos, s_pRun->Log().find("Aim: power step 5\n")) << "the end of the swing";
    const std::vector<float> left = Channel(s_played, 0);
    // The ticks come before the break, whose first sound is the strike: at full power above half of
    // full scale, where a tick at this volume reaches about a third. Every sound before it is a tick.
    const std::vector<SSpan> aSounds = Bursts(left, 0.02f, 2);
    const auto strike = std::find_if(
        aSounds.begin(), aSounds.end(),
        [&](const SSpan& s) { return Peak(std::span<const float>(left.data() + s.nBegin, s.Length())) > 0.45f; });
    ASSERT_NE(aSounds.end(), strike) << "the break";
    std::vector<int> aSteps;
    for (auto tick = aSounds.begin(); tick != strike; ++tick)
    {
        // A tick's pitch is clearest in its first 20 ms, before it has died away.
        const std::size_t nLength = std::min<std::size_t>(tick->Length(), RATE / 50);
        const std::optional<int> step =
            TickStep(EstimateFrequency(std::span<const float>(left.data() + tick->nBegin, nLength), RATE));
        ASSERT_TRUE(step.has_value()) << "a sound of the scale, at frame " << tick->nBegin;
        aSteps.push_back(*step);
    }
    ASSERT_GE(aSteps.size(), 3u);
    EXPECT_TRUE(std::is_sorted(aSteps.begin(), aSteps.end()));
    EXPECT_EQ(aSteps.end(), std::adjacent_find(aSteps.begin(), aSteps.end(), [](int a, int b) { return b > a + 1; }))
        << "a press draws the cue back less than a step of the scale";
    EXPECT_GE(aSteps.back() - aSteps.front(), 2) << "the scale climbs as the cue is drawn back";
}

// At the highest volume the break's collisions pile up far above full scale; the mix is limited
// smoothly: loud, but no sample sits at full scale, let alone two in a row.
TEST_F(GameProgramSoundTest, ABreakAtTheHighestVolumeStaysInsideFullScale)
{
    ASSERT_EQ(0, s_nStatus) << s_pRun->Log();
    ASSERT_FALSE(s_played.empty());
    std::size_t nRun = 0, nLongestRun = 0;
    std::int16_t nLargest = 0;
    for (const std::int16_t n : s_played)
    {
        const bool bFull = n >= 32767 || n <= -32767;
        nRun = bFull ? nRun + 1 : 0;
        nLongestRun = std::max(nLongestRun, nRun);
        nLargest = std::max<std::int16_t>(nLargest, static_cast<std::int16_t>(std::abs(std::max<int>(n, -32767))));
    }
    EXPECT_GT(nLargest, 16000) << "the break was loud";
    EXPECT_EQ(0u, nLongestRun) << "no sample at full scale, let alone two in a row";
}

namespace
{
/// Each burst of a capture with its left and right RMS.
struct SPannedBurst
{
    SSpan span;
    float fLeft = 0.0f;
    float fRight = 0.0f;
};

std::vector<SPannedBurst> PannedBursts(const std::vector<std::int16_t>& played)
{
    const std::vector<float> left = Channel(played, 0);
    const std::vector<float> right = Channel(played, 1);
    std::vector<float> loudest(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        loudest[i] = std::max(std::fabs(left[i]), std::fabs(right[i]));
    std::vector<SPannedBurst> aBursts;
    for (const SSpan& span : Bursts(loudest, 0.02f, 50))
        aBursts.push_back({span, Rms(std::span<const float>(left).subspan(span.nBegin, span.Length())),
                           Rms(std::span<const float>(right).subspan(span.nBegin, span.Length()))});
    return aBursts;
}

/// The normalised correlation of two equally long stretches (1 for the same sound at any gain).
double Correlation(std::span<const float> a, std::span<const float> b)
{
    double dAb = 0.0, dAa = 0.0, dBb = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        dAb += static_cast<double>(a[i]) * b[i];
        dAa += static_cast<double>(a[i]) * a[i];
        dBb += static_cast<double>(b[i]) * b[i];
    }
    return dAa > 0.0 && dBb > 0.0 ? dAb / std::sqrt(dAa * dBb) : 0.0;
}

/// The left side of a music file as the game's decoder gives it, at most dSeconds of it.
std::vector<float> DecodedLeft(const std::string& strPath, double dSeconds)
{
    std::string strError;
    const std::unique_ptr<IMusicDecoder> pDecoder = OpenMusicDecoder(strPath, strError);
    if (pDecoder == nullptr)
        return {};
    const auto nFrames = static_cast<std::size_t>(dSeconds * pDecoder->Rate());
    std::vector<std::int16_t> samples(nFrames * static_cast<std::size_t>(pDecoder->Channels()));
    samples.resize(pDecoder->Read(samples.data(), nFrames) * static_cast<std::size_t>(pDecoder->Channels()));
    std::vector<float> left;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(pDecoder->Channels()))
        left.push_back(static_cast<float>(samples[i]) / 32768.0f);
    return left;
}
} // namespace

// The break seen from straight above: the sounds of the balls on either side of the table come from
// that side, as they do in the view behind the cue.
TEST(GameProgramTopViewSoundTest, ABreakInTheTopViewSoundsLeftAndRight)
{
    CAudioRun run;
    for (const auto& [szKey, szValue] :
         {std::pair{"Player level 2", "0"}, std::pair{"GameType", "9"}, std::pair{"Competition Type", "1"},
          std::pair{"Volume", "65535"}, std::pair{"Music enable", "0"}, std::pair{"OverHead View", "1"}})
        run.SetSetting(szKey, szValue);
    // The ball in hand set down, the top view's panel opens for the aim; Up is held to the end of
    // the swing, and the break struck once its ticks have been played out, so that each sound of
    // the break is a burst of its own; the window closes once the break's sounds have been played out.
    ASSERT_EQ(0,
              run.Run("seen Game: at rest, it can be saved or loaded\n"
                      "after 0 mouse down left 400 300\nafter 0 mouse up left 400 300\n"
                      "seen Panels: the pause panel shown\nafter 0 mouse move 400 300\nafter 0 key down Up\n"
                      "seen Aim: power step 5\nafter 0 key up Up\nseen Sound: the power ticks have ended\n"
                      "after 0 key press Return\nseen Game: shot 1 judged\nseen Sound: the shot's sounds have ended\n"
                      "after 0 close\nanswer ok\n"))
        << run.Log();
    const std::vector<SPannedBurst> aBursts = PannedBursts(run.Played());
    ASSERT_GE(aBursts.size(), 3u) << "the ticks, the strike and the balls";
    float fMostLeft = 1.0f, fMostRight = 1.0f;
    for (const SPannedBurst& burst : aBursts)
    {
        const float fRatio = burst.fLeft / std::max(burst.fRight, 1e-6f);
        fMostLeft = std::max(fMostLeft, fRatio);
        fMostRight = std::min(fMostRight, fRatio);
    }
    EXPECT_GT(fMostLeft, 1.1f) << "a sound from the left of the table";
    EXPECT_LT(fMostRight, 1.0f / 1.1f) << "a sound from the right of the table";
}

namespace
{
/// A nine-ball game to resume, Ann to play: balls 1, 2 and 3 in a row across the table towards the
/// left side pocket, 3 at its lip, and the cue ball behind 1; the cue aims along the row. Struck
/// hard, 1 drives 2 into 3, and all three follow one another into the pocket, the last a good second
/// after the first. The other balls lie far up the table.
void WriteThreeInARow(const std::filesystem::path& file)
{
    const float fSide = TABLE_LENGTH_M / 2.0f;
    SNineBallGame game;
    game.place = [fSide](int n)
    {
        constexpr float ROW[] = {0.5216f, 0.4344f, 0.1772f, 0.10f}; // the cue ball, then 1, 2 and 3
        return n <= 3 ? CVector3(ROW[n], fSide, 0.0f)
                      : CVector3(0.15f + 0.07f * static_cast<float>(n - 4), 1.95f, 0.0f);
    };
    game.wDownBefore = 0;
    game.nCurrentPlayer = 1;
    const CVector3 vLookAt = TableToScene(game.place(0));
    constexpr float AIM_ALONG_MINUS_X = 90.0f;
    game.view.Set(AIM_ALONG_MINUS_X, 345.0f, 136.0f, vLookAt.x, vLookAt.y, vLookAt.z, 0.0f, 0.0f, AIM_ALONG_MINUS_X,
                  5.0f, 0.0f);
    std::string strReason;
    ASSERT_TRUE(WriteNineBallLastGame(file, game, strReason)) << strReason;
}

/// A sound's samples averaged in pairs: half the rate.
std::vector<float> Halved(std::span<const float> samples)
{
    std::vector<float> out;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        out.push_back(0.5f * (samples[i] + samples[i + 1]));
    return out;
}

/// Where a sound starts in a longer one (both at the same rate), at any gain: the starts of the
/// stretches whose normalised correlation with the sound passes fThreshold, one a sound.
std::vector<std::size_t> FindPlays(std::span<const float> heard, std::span<const float> sound, float fThreshold)
{
    double dSound = 0.0;
    for (const float f : sound)
        dSound += static_cast<double>(f) * f;
    std::vector<double> energy(heard.size() + 1, 0.0); // running sums of the squares
    for (std::size_t i = 0; i < heard.size(); ++i)
        energy[i + 1] = energy[i] + static_cast<double>(heard[i]) * heard[i];
    std::vector<std::size_t> aStarts;
    for (std::size_t t = 0; t + sound.size() <= heard.size(); ++t)
    {
        const double dHeard = energy[t + sound.size()] - energy[t];
        if (dHeard <= 1e-9 || (!aStarts.empty() && t < aStarts.back() + sound.size()))
            continue;
        double dDot = 0.0;
        for (std::size_t i = 0; i < sound.size(); ++i)
            dDot += static_cast<double>(heard[t + i]) * sound[i];
        if (dDot / std::sqrt(dHeard * dSound) > fThreshold)
            aStarts.push_back(t);
    }
    return aStarts;
}
} // namespace

// Three balls of one shot drop one after another, the last a second after the first: the pocket
// sounds once, at the first.
TEST(GameProgramPocketSoundTest, AShotThatDropsThreeBallsPlaysOnePocketSound)
{
    CAudioRun run;
    WriteThreeInARow(run.Program() / "Saved" / "lastgame");
    for (const auto& [szKey, szValue] :
         {std::pair{"GameType", "33"}, std::pair{"Volume", "65535"}, std::pair{"Music enable", "0"},
          std::pair{"BallPath1", "0"}, std::pair{"Competition Type", "0"}, std::pair{"Player level 2", "0"}})
        run.SetSetting(szKey, szValue);
    // Each press of Up draws the cue back a step: twenty-four of them strike at about 6.5 m/s. The
    // first waits for the game at rest, and each after it for the game to have read the one before.
    std::string strScript = "seen Game: at rest, it can be saved or loaded\n";
    for (int i = 0; i < 24; ++i)
        strScript += "after 0 key press Up\nseen Input: key 0xC8 pressed\n";
    // The window closes once the pocket's sound has been played out.
    strScript += "after 0 key press Return\nseen Game: shot 1 judged\nseen Sound: the shot's sounds have ended\n"
                 "after 0 close\nanswer ok\n";
    ASSERT_EQ(0, run.Run(strScript)) << run.Log();
    const std::string strLog = run.Log();
    for (const char* szDrop : {"Game: ball 3 dropped into pocket ", "Game: ball 2 dropped into pocket ",
                               "Game: ball 1 dropped into pocket "})
        ASSERT_NE(std::string::npos, strLog.find(szDrop)) << strLog;

    // The pocket's sound as the library holds it (16-bit mono at half the output's rate, after its
    // 44-byte header), looked for in what was played, both at a quarter of the output's rate.
    const std::optional<std::vector<BYTE>> wave = FindIn("VornWave.dll", MAKEINTRESOURCE(3015), "WAVE");
    ASSERT_TRUE(wave.has_value() && wave->size() > 44);
    std::vector<float> pocket;
    for (std::size_t i = 44; i + 1 < wave->size(); i += 2)
        pocket.push_back(static_cast<float>(static_cast<std::int16_t>((*wave)[i] | (*wave)[i + 1] << 8)) / 32768.0f);
    const std::vector<std::int16_t> played = run.Played();
    std::vector<float> mono(played.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = (static_cast<float>(played[2 * i]) + static_cast<float>(played[2 * i + 1])) / 65536.0f;
    const std::vector<std::size_t> aPlays = FindPlays(Halved(Halved(mono)), Halved(pocket), 0.9f);
    EXPECT_EQ(1u, aPlays.size()) << "pocket sounds heard at samples (11,025 a second) "
                                 << testing::PrintToString(aPlays) << "\n"
                                 << strLog;
}

// The game's own music: a program folder as the build makes it plays one of its tracks from the
// start of the game, for as long as the game runs: what the capture holds is that track.
TEST(GameProgramMusicTest, AFreshProgramFolderPlaysTheGamesOwnMusic)
{
    CAudioRun run;
    // The window closes once the output has taken four seconds of the track, however slowly a
    // loaded machine plays it.
    ASSERT_EQ(0, run.Run("seen Music: the track has played 4 s\nafter 0 close\nanswer ok\n")) << run.Log();
    const std::string strLog = run.Log();
    const std::string strPlaying = "Music: playing ";
    const std::size_t nAt = strLog.find(strPlaying);
    ASSERT_NE(std::string::npos, nAt) << strLog;
    const std::string strTrack =
        ResolvePath(strLog.substr(nAt + strPlaying.size(), strLog.find('\n', nAt) - nAt - strPlaying.size()));
    EXPECT_EQ((run.Program() / "Music").string(), std::filesystem::path(strTrack).parent_path().string())
        << "the program folder's own music";

    // The track's start, found in what was played: the capture from the first sound on is the
    // track at the music volume.
    const std::vector<float> left = Channel(run.Played(), 0);
    const SSpan music = FindSound(left, 0.002f);
    ASSERT_GT(music.Length(), static_cast<std::size_t>(2 * RATE)) << "music for as long as it was played";
    const std::vector<float> track = DecodedLeft(strTrack, 3.0);
    ASSERT_GE(track.size(), static_cast<std::size_t>(2 * RATE)) << strTrack;
    const std::span<const float> heard = std::span<const float>(left).subspan(music.nBegin, RATE / 2);
    double dBest = 0.0;
    for (std::size_t nLag = 0; nLag < static_cast<std::size_t>(RATE / 5); nLag += 2)
        dBest = std::max(dBest, Correlation(heard, std::span<const float>(track).subspan(nLag, RATE / 2)));
    EXPECT_GT(dBest, 0.9) << "what was heard is the track " << strTrack;
}

// An ".asf" track put alone in the music folder plays, all of it, and its end is told to the game.
TEST(GameProgramMusicTest, AnAsfTrackInTheMusicFolderPlaysToItsEnd)
{
    CAudioRun run;
    std::filesystem::remove_all(run.Program() / "Music");
    std::filesystem::create_directory(run.Program() / "Music");
    ASSERT_TRUE(EncodeAsf((run.Program() / "Music" / "tone.asf").string(), 440.0, 1.0));
    ASSERT_EQ(0, run.Run("seen Music: a track ended\nafter 0 close\nanswer ok\n")) << run.Log();
    EXPECT_EQ(std::string::npos, run.Log().find("Music: " + (run.Program() / "Music").string())) << "decoded";
    const std::vector<float> left = Channel(run.Played(), 0);
    const SSpan tone = FindSound(left, 0.01f);
    ASSERT_GT(tone.Length(), static_cast<std::size_t>(RATE / 2)) << run.Log();
    EXPECT_NEAR(EstimateFrequency(std::span<const float>(left.data() + tone.nBegin, RATE / 2), RATE), 440.0, 2.0);
}
