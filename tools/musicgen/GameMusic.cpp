#include "tools/musicgen/GameMusic.h"

#include "tools/musicgen/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

namespace
{

enum class EStyle
{
    Swing,  ///< walking bass, brushes and ride, swung eighths
    Ballad, ///< strings, long bass notes, no drums
    Bossa,  ///< guitar, bossa bass, rim and shaker
};

/// A chord of the progression: its symbol and its length in beats.
struct SChordSymbol
{
    std::string_view strSymbol;
    double dBeats;
};

struct SPiece
{
    const char* szName;
    EStyle eStyle;
    double dBpm;
    int nKey;    ///< the key's tonic, a pitch class (0 is C)
    bool bMinor; ///< a minor key
    std::vector<SChordSymbol> chords;
    std::uint64_t nSeed;
};

struct SChord
{
    int nRoot = 0;           ///< pitch class
    std::vector<int> aTones; ///< intervals above the root
    double dStart = 0.0;     ///< beats from the start of the loop
    double dBeats = 0.0;
};

SChord ParseChord(std::string_view str)
{
    static const std::map<char, int> s_letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                  {'G', 7}, {'A', 9}, {'B', 11}};
    static const std::map<std::string_view, std::vector<int>> s_qualities = {
        {"maj7", {0, 4, 7, 11}}, {"maj9", {0, 4, 7, 11, 14}}, {"m7", {0, 3, 7, 10}},   {"m9", {0, 3, 7, 10, 14}},
        {"7", {0, 4, 7, 10}},    {"m7b5", {0, 3, 6, 10}},     {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}},
        {"7sus", {0, 5, 7, 10}}, {"7b9", {0, 4, 7, 10, 13}},  {"9", {0, 4, 7, 10, 14}}};
    SChord chord;
    chord.nRoot = s_letters.at(str[0]);
    std::size_t nAt = 1;
    if (str.size() > 1 && (str[1] == 'b' || str[1] == '#'))
    {
        chord.nRoot = (chord.nRoot + (str[1] == 'b' ? 11 : 1)) % 12;
        nAt = 2;
    }
    chord.aTones = s_qualities.at(str.substr(nAt));
    return chord;
}

int PitchClass(int nNote) { return ((nNote % 12) + 12) % 12; }

/// The loop's chords in time, and the notes a tune may use over each.
class CHarmony
{
public:
    explicit CHarmony(const SPiece& piece)
    {
        double dAt = 0.0;
        for (const SChordSymbol& symbol : piece.chords)
        {
            SChord chord = ParseChord(symbol.strSymbol);
            chord.dStart = dAt;
            chord.dBeats = symbol.dBeats;
            dAt += symbol.dBeats;
            m_chords.push_back(chord);
        }
        m_dBeats = dAt;
        static constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
        static constexpr std::array<int, 7> MINOR = {0, 2, 3, 5, 7, 8, 10};
        for (const int n : piece.bMinor ? MINOR : MAJOR)
            m_aKeyScale.push_back((piece.nKey + n) % 12);
    }

    double Beats() const { return m_dBeats; }
    const std::vector<SChord>& Chords() const { return m_chords; }

    const SChord& At(double dBeat) const
    {
        for (const SChord& chord : m_chords)
            if (dBeat < chord.dStart + chord.dBeats)
                return chord;
        return m_chords.back();
    }

    bool IsChordTone(double dBeat, int nNote) const
    {
        const SChord& chord = At(dBeat);
        return std::any_of(chord.aTones.begin(), chord.aTones.end(),
                           [&](int n) { return PitchClass(chord.nRoot + n) == PitchClass(nNote); });
    }

    /// Chord tones, and the key's notes that do not rub a semitone against one of them.
    bool IsScaleTone(double dBeat, int nNote) const
    {
        if (IsChordTone(dBeat, nNote))
            return true;
        const int nClass = PitchClass(nNote);
        if (std::find(m_aKeyScale.begin(), m_aKeyScale.end(), nClass) == m_aKeyScale.end())
            return false;
        return !IsChordTone(dBeat, nNote - 1) && !IsChordTone(dBeat, nNote + 1);
    }

    /// The note nearest to nTarget that is a chord tone (or a scale tone) at that beat.
    int Nearest(double dBeat, int nTarget, bool bChordTone) const
    {
        for (int d = 0; d < 12; ++d)
            for (const int n : {nTarget + d, nTarget - d})
                if (bChordTone ? IsChordTone(dBeat, n) : IsScaleTone(dBeat, n))
                    return n;
        return nTarget;
    }

private:
    std::vector<SChord> m_chords;
    std::vector<int> m_aKeyScale;
    double m_dBeats = 0.0;
};

/// Plays a piece into its loop: beats become seconds with the piece's swing and a player's small
/// unevenness.
class CBand
{
public:
    CBand(const SPiece& piece, const CHarmony& harmony)
        : m_piece(piece), m_harmony(harmony), m_loop(harmony.Beats() * 60.0 / piece.dBpm), m_random(piece.nSeed)
    {
    }

    void Play()
    {
        PlayChords();
        PlayBass();
        PlayTune();
        PlayDrums();
        m_loop.AddRoom(m_piece.eStyle == EStyle::Ballad ? 0.32 : 0.24);
        m_loop.Finish(0.85);
    }

    std::vector<float> Samples() const { return m_loop.Interleaved(); }

private:
    double Seconds(double dBeat)
    {
        // Swung eighths fall late: the second of a pair at two thirds of the beat.
        const double dWhole = std::floor(dBeat);
        double dPart = dBeat - dWhole;
        if (m_piece.eStyle == EStyle::Swing && std::fabs(dPart - 0.5) < 1e-9)
            dPart = 2.0 / 3.0;
        return (dWhole + dPart) * 60.0 / m_piece.dBpm + 0.006 * m_random.NextSigned();
    }
    double BeatSeconds(double dBeats) const { return dBeats * 60.0 / m_piece.dBpm; }
    double Humanize(double dVelocity) { return std::clamp(dVelocity + 0.06 * m_random.NextSigned(), 0.05, 1.0); }

    /// The chord's notes without its root (the bass has it), close together in the middle of the
    /// keyboard, as near as can be to the voicing before.
    std::vector<int> Voicing(const SChord& chord)
    {
        std::vector<int> aClasses;
        for (const int n : chord.aTones)
            if (n != 0 || chord.aTones.size() < 4)
                aClasses.push_back(PitchClass(chord.nRoot + n));
        std::vector<int> aBest;
        double dBestDistance = 1e9;
        for (std::size_t nLowest = 0; nLowest < aClasses.size(); ++nLowest)
        {
            std::vector<int> aNotes;
            int nNote = 52 + PitchClass(aClasses[nLowest] - 52);
            for (std::size_t k = 0; k < aClasses.size(); ++k)
            {
                const int nClass = aClasses[(nLowest + k) % aClasses.size()];
                while (PitchClass(nNote) != nClass)
                    ++nNote;
                aNotes.push_back(nNote);
                ++nNote;
            }
            double dCentre = 0.0;
            for (const int n : aNotes)
                dCentre += n / static_cast<double>(aNotes.size());
            const double dDistance = std::fabs(dCentre - m_dVoicingCentre);
            if (dDistance < dBestDistance && aNotes.back() <= 76)
            {
                dBestDistance = dDistance;
                aBest = aNotes;
            }
        }
        if (aBest.empty())
            return aBest;
        double dCentre = 0.0;
        for (const int n : aBest)
            dCentre += n / static_cast<double>(aBest.size());
        // Drawn back towards the middle, so the voicings do not wander off over the loop.
        m_dVoicingCentre = 0.5 * dCentre + 0.5 * 62.0;
        return aBest;
    }

    /// The comping instrument's strokes within one chord: start beat and length, in beats.
    std::vector<std::pair<double, double>> CompRhythm(const SChord& chord)
    {
        const double d = chord.dBeats;
        switch (m_piece.eStyle)
        {
        case EStyle::Ballad:
            return {{0.0, d - 0.1}};
        case EStyle::Bossa:
            // The guitar's syncopated pattern, two beats at a time.
            if (d >= 4.0)
                return {{0.0, 0.9}, {1.5, 0.9}, {3.0, 0.4}, {3.5, 0.45}};
            return {{0.0, 0.9}, {1.5, 0.45}};
        case EStyle::Swing:
            break;
        }
        if (d < 4.0)
            return {{0.0, d - 0.5}};
        static const std::vector<std::vector<std::pair<double, double>>> s_patterns = {
            {{0.0, 3.0}},
            {{0.0, 1.5}, {2.5, 1.3}},
            {{0.0, 1.8}, {2.0, 1.6}},
            {{1.5, 2.3}},
        };
        return s_patterns[static_cast<std::size_t>(m_random.NextU64() % s_patterns.size())];
    }

    void PlayChords()
    {
        for (const SChord& chord : m_harmony.Chords())
        {
            const std::vector<int> aNotes = Voicing(chord);
            for (const auto& [dAt, dLength] : CompRhythm(chord))
            {
                const double dStart = chord.dStart + dAt;
                const double dVelocity = Humanize(m_piece.eStyle == EStyle::Ballad ? 0.35 : 0.45);
                for (std::size_t k = 0; k < aNotes.size(); ++k)
                {
                    const int nNote = aNotes[k];
                    // A guitar strums its strings one after the other.
                    const double dStrum = m_piece.eStyle == EStyle::Bossa ? 0.012 * static_cast<double>(k) : 0.0;
                    const double dPan = std::clamp((nNote - 62) / 24.0, -0.4, 0.4) - 0.2;
                    const double dHz = NoteHz(nNote);
                    switch (m_piece.eStyle)
                    {
                    case EStyle::Swing:
                        m_loop.Add(Seconds(dStart), ElectricPiano(dHz, BeatSeconds(dLength), dVelocity), 0.13, dPan);
                        break;
                    case EStyle::Ballad:
                        m_loop.Add(Seconds(dStart), StringPad(dHz, BeatSeconds(dLength), dVelocity), 0.22,
                                   k % 2 == 0 ? -0.5 : 0.5);
                        break;
                    case EStyle::Bossa:
                        m_loop.Add(Seconds(dStart) + dStrum,
                                   NylonGuitar(dHz, BeatSeconds(dLength), dVelocity, m_random), 0.4, dPan);
                        break;
                    }
                }
            }
        }
    }

    /// The note of a pitch class nearest to nNear, kept within the bass's range.
    static int BassNote(int nClass, int nNear)
    {
        int nNote = nNear - 6;
        while (PitchClass(nNote) != nClass)
            ++nNote;
        while (nNote < 31)
            nNote += 12;
        while (nNote > 50)
            nNote -= 12;
        return nNote;
    }

    void AddBass(double dBeat, int nNote, double dBeats, double dVelocity)
    {
        m_loop.Add(Seconds(dBeat), UprightBass(NoteHz(nNote), BeatSeconds(dBeats), Humanize(dVelocity), m_random), 0.3,
                   0.0);
        m_nBass = nNote;
    }

    void PlayBass()
    {
        const std::vector<SChord>& chords = m_harmony.Chords();
        for (std::size_t i = 0; i < chords.size(); ++i)
        {
            const SChord& chord = chords[i];
            const SChord& next = chords[(i + 1) % chords.size()];
            const int nRoot = BassNote(chord.nRoot, m_nBass);
            const int nFifth = BassNote(PitchClass(chord.nRoot + 7), nRoot + 5);
            switch (m_piece.eStyle)
            {
            case EStyle::Swing:
                WalkBass(chord, next, nRoot);
                break;
            case EStyle::Ballad:
                AddBass(chord.dStart, nRoot, std::min(chord.dBeats, 2.0) - 0.1, 0.6);
                if (chord.dBeats >= 4.0)
                    AddBass(chord.dStart + 2.0, nFifth, 1.9, 0.45);
                break;
            case EStyle::Bossa:
                for (double dAt = 0.0; dAt < chord.dBeats; dAt += 2.0)
                {
                    AddBass(chord.dStart + dAt, nRoot, 1.4, 0.6);
                    AddBass(chord.dStart + dAt + 1.5, nFifth, 0.45, 0.45);
                }
                break;
            }
        }
    }

    /// Quarter notes: the root, notes of the chord, and a step into the next chord's root.
    void WalkBass(const SChord& chord, const SChord& next, int nRoot)
    {
        const int nBeats = static_cast<int>(chord.dBeats);
        const int nNextRoot = BassNote(next.nRoot, nRoot);
        for (int b = 0; b < nBeats; ++b)
        {
            int nNote = nRoot;
            if (b == nBeats - 1 && b > 0)
                nNote = nNextRoot + (nNextRoot > m_nBass ? -1 : 1); // a half step into the next root
            else if (b > 0)
            {
                const int nTone = chord.aTones[static_cast<std::size_t>(1 + m_random.NextU64() % 2)];
                nNote = BassNote(PitchClass(chord.nRoot + nTone), m_nBass);
            }
            AddBass(chord.dStart + b, nNote, 0.9, b == 0 ? 0.65 : 0.5);
        }
    }

    /// A phrase of the tune: two bars of notes (start beat, length) and their steps from one note
    /// to the next, kept so that the phrase can come back over other chords.
    struct SPhrase
    {
        std::vector<std::pair<double, double>> rhythm;
        std::vector<int> aSteps;
    };

    SPhrase NewPhrase(std::size_t nRhythm)
    {
        static const std::vector<std::vector<std::pair<double, double>>> s_rhythms = {
            {{0.0, 1.5}, {1.5, 0.5}, {2.0, 1.0}, {3.0, 1.0}, {4.0, 3.0}},
            {{0.5, 0.5}, {1.0, 0.5}, {1.5, 1.5}, {3.0, 1.0}, {4.0, 2.0}, {6.0, 1.0}},
            {{0.0, 1.0}, {1.0, 1.0}, {2.0, 2.0}, {4.0, 1.5}, {5.5, 0.5}, {6.0, 2.0}},
            {{1.0, 0.5}, {1.5, 0.5}, {2.0, 0.5}, {2.5, 1.5}, {4.0, 3.5}},
            {{0.0, 2.0}, {2.0, 1.0}, {3.0, 0.5}, {3.5, 0.5}, {4.0, 3.0}},
            {{0.0, 3.0}, {4.0, 1.0}, {5.0, 2.5}},
        };
        SPhrase phrase;
        phrase.rhythm = s_rhythms[nRhythm % s_rhythms.size()];
        // Mostly steps, now and then a leap, and each leap answered by a step back.
        int nLast = 0;
        for (std::size_t i = 0; i < phrase.rhythm.size(); ++i)
        {
            int nStep = static_cast<int>(m_random.NextU64() % 5) - 2;
            if (m_random.NextUnit() < 0.2)
                nStep = nStep >= 0 ? 5 : -4;
            if (std::abs(nLast) >= 4)
                nStep = nLast > 0 ? -2 : 2;
            phrase.aSteps.push_back(nStep);
            nLast = nStep;
        }
        return phrase;
    }

    void PlayPhrase(const SPhrase& phrase, double dStart)
    {
        for (std::size_t i = 0; i < phrase.rhythm.size(); ++i)
        {
            const auto [dAt, dLength] = phrase.rhythm[i];
            const double dBeat = dStart + dAt;
            // Notes on the beat, long ones and the phrase's last rest on the chord; the others
            // pass between.
            const bool bStrong =
                std::fabs(dAt - std::round(dAt)) < 1e-9 || dLength >= 1.0 || i + 1 == phrase.rhythm.size();
            int nTarget = m_nTune + phrase.aSteps[i];
            // Kept to the singing range, turned back towards its middle at the edges.
            if (nTarget > 79)
                nTarget -= 5;
            if (nTarget < 64)
                nTarget += 5;
            const int nNote = m_harmony.Nearest(dBeat, nTarget, bStrong);
            const double dVelocity = Humanize(bStrong ? 0.6 : 0.48);
            const double dHz = NoteHz(nNote);
            const double dHold = BeatSeconds(dLength * 0.92);
            m_loop.Add(Seconds(dBeat),
                       m_piece.eStyle == EStyle::Swing ? Vibraphone(dHz, dHold, dVelocity)
                                                       : ElectricPiano(dHz, dHold, dVelocity),
                       0.3, 0.2);
            m_nTune = nNote;
        }
    }

    /// Eight phrases of two bars: a theme, its answer, the theme again, a turn; then the theme,
    /// a new answer, a rise and the phrase that leads back to the start.
    void PlayTune()
    {
        const std::size_t nFirst = static_cast<std::size_t>(m_random.NextU64());
        const SPhrase theme = NewPhrase(nFirst);
        const SPhrase answer = NewPhrase(nFirst + 1);
        const SPhrase turn = NewPhrase(nFirst + 5);
        const SPhrase second = NewPhrase(nFirst + 2);
        const SPhrase rise = NewPhrase(nFirst + 3);
        const SPhrase close = NewPhrase(nFirst + 4);
        const std::array<const SPhrase*, 8> aPlan = {&theme, &answer, &theme, &turn, &theme, &second, &rise, &close};
        const std::size_t nPhrases = static_cast<std::size_t>(m_harmony.Beats() / 8.0);
        for (std::size_t i = 0; i < nPhrases; ++i)
            PlayPhrase(*aPlan[i % aPlan.size()], 8.0 * static_cast<double>(i));
    }

    void PlayDrums()
    {
        const auto nBeats = static_cast<int>(m_harmony.Beats());
        for (int b = 0; b < nBeats; ++b)
        {
            const bool bSecondHalf = b >= nBeats / 2;
            switch (m_piece.eStyle)
            {
            case EStyle::Swing:
                if (b % 2 == 1)
                    m_loop.Add(Seconds(b), BrushSweep(Humanize(0.5), m_random), 0.12, -0.15);
                if (b % 2 == 0)
                    m_loop.Add(Seconds(b), SoftKick(Humanize(0.4)), 0.22, 0.0);
                // The ride joins for the second half of the loop.
                if (bSecondHalf)
                {
                    m_loop.Add(Seconds(b), RideCymbal(Humanize(0.45), m_random), 0.07, 0.35);
                    if (b % 2 == 1)
                        m_loop.Add(Seconds(b + 0.5), RideCymbal(Humanize(0.3), m_random), 0.07, 0.35);
                }
                break;
            case EStyle::Bossa:
                for (const double dEighth : {0.0, 0.5})
                    m_loop.Add(Seconds(b + dEighth), Shaker(Humanize(dEighth == 0.0 ? 0.5 : 0.35), m_random), 0.06,
                               0.4);
                if (b % 2 == 0)
                    m_loop.Add(Seconds(b), SoftKick(Humanize(0.45)), 0.22, 0.0);
                break;
            case EStyle::Ballad:
                break;
            }
        }
        if (m_piece.eStyle != EStyle::Bossa)
            return;
        // The rim's two-bar figure.
        for (int nBar = 0; nBar + 1 < nBeats / 4; nBar += 2)
            for (const double dAt : {0.0, 1.5, 3.0, 5.0, 6.5})
                m_loop.Add(Seconds(nBar * 4.0 + dAt), RimClick(Humanize(0.5), m_random), 0.1, -0.3);
    }

    const SPiece& m_piece;
    const CHarmony& m_harmony;
    CLoopBuffer m_loop;
    CArtRandom m_random;
    double m_dVoicingCentre = 62.0;
    int m_nBass = 40;
    int m_nTune = 72;
};

const std::vector<SPiece>& Pieces()
{
    static const std::vector<SPiece> s_pieces = {
        {"NightTable",
         EStyle::Swing,
         66.0,
         5,
         false,
         {{"Fmaj7", 4}, {"Dm7", 4},   {"Gm7", 4},   {"C7", 4},     {"Am7", 4}, {"D7", 4},  {"Gm7", 4},
          {"C7", 4},    {"Fmaj7", 4}, {"F7", 4},    {"Bbmaj7", 4}, {"Eb7", 4}, {"Am7", 2}, {"D7", 2},
          {"Gm7", 2},   {"C7", 2},    {"Fmaj7", 2}, {"D7", 2},     {"Gm7", 2}, {"C7", 2}},
         71},
        {"GreenBaize",
         EStyle::Ballad,
         60.0,
         9,
         true,
         {{"Am9", 4},   {"Fmaj7", 4}, {"Dm9", 4}, {"E7sus", 2}, {"E7", 2},    {"Am9", 4},   {"Fmaj7", 4},
          {"Bm7b5", 2}, {"E7", 2},    {"Am9", 2}, {"A7", 2},    {"Dm9", 4},   {"G7", 4},    {"Cmaj7", 4},
          {"Fmaj7", 4}, {"Bm7b5", 4}, {"E7", 4},  {"Am9", 2},   {"Fmaj7", 2}, {"Bm7b5", 2}, {"E7", 2}},
         29},
        {"LastRack",
         EStyle::Bossa,
         66.0,
         7,
         false,
         {{"Gmaj7", 4},
          {"Gmaj7", 4},
          {"Am7", 4},
          {"D7", 4},
          {"Bm7", 4},
          {"E7", 4},
          {"Am7", 4},
          {"D7", 4},
          {"Cmaj7", 4},
          {"Cm6", 4},
          {"Bm7", 4},
          {"E7b9", 4},
          {"Am7", 4},
          {"D7", 4},
          {"Gmaj7", 2},
          {"E7", 2},
          {"Am7", 2},
          {"D7", 2}},
         13},
    };
    return s_pieces;
}

} // namespace

std::vector<SGameTrack> MakeGameMusic()
{
    std::vector<SGameTrack> tracks;
    for (const SPiece& piece : Pieces())
    {
        const CHarmony harmony(piece);
        CBand band(piece, harmony);
        band.Play();
        tracks.push_back(SGameTrack{piece.szName, band.Samples()});
    }
    return tracks;
}
