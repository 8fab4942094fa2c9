#include "tools/musicgen/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr double RATE = MUSIC_RATE;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
/// Partials above this are left out: they would only alias.
constexpr double HIGHEST_PARTIAL_HZ = 18000.0;

std::size_t FramesOf(double dSeconds) { return static_cast<std::size_t>(std::lround(std::max(0.0, dSeconds) * RATE)); }

/// The envelope of a note: a short rise, then after the hold a fall over dReleaseS.
double KeyEnvelope(double t, double dAttackS, double dHoldS, double dReleaseS)
{
    const double dRise = 1.0 - std::exp(-t / dAttackS);
    return t <= dHoldS ? dRise : dRise * std::exp(-(t - dHoldS) / dReleaseS);
}

/// A one-pole low-pass, the step of which is set by its corner frequency.
class COnePole
{
public:
    explicit COnePole(double dCornerHz) : m_dStep(1.0 - std::exp(-TWO_PI * dCornerHz / RATE)) {}
    double operator()(double x)
    {
        m_dState += m_dStep * (x - m_dState);
        return m_dState;
    }

private:
    double m_dStep;
    double m_dState = 0.0;
};

/// Noise between two corner frequencies, shaped by an envelope of the time.
template <class Envelope>
MonoSound BandNoise(double dLengthS, double dLowHz, double dHighHz, CArtRandom& random, Envelope envelope)
{
    MonoSound sound(FramesOf(dLengthS));
    COnePole high(dHighHz);
    COnePole low(dLowHz);
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double dBand = high(random.NextSigned());
        sound[i] = static_cast<float>((dBand - low(dBand)) * envelope(static_cast<double>(i) / RATE));
    }
    return sound;
}

// ---- The room: a reverb of parallel damped combs and serial all-passes per side ----

class CComb
{
public:
    explicit CComb(std::size_t nLength) : m_buffer(nLength, 0.0f) {}
    float Process(float fIn, float fFeedback, float fDamp)
    {
        const float fOut = m_buffer[m_nAt];
        m_fStore = fOut * (1.0f - fDamp) + m_fStore * fDamp;
        m_buffer[m_nAt] = fIn + m_fStore * fFeedback;
        m_nAt = (m_nAt + 1) % m_buffer.size();
        return fOut;
    }

private:
    std::vector<float> m_buffer;
    std::size_t m_nAt = 0;
    float m_fStore = 0.0f;
};

class CAllPass
{
public:
    explicit CAllPass(std::size_t nLength) : m_buffer(nLength, 0.0f) {}
    float Process(float fIn)
    {
        const float fDelayed = m_buffer[m_nAt];
        m_buffer[m_nAt] = fIn + fDelayed * 0.5f;
        m_nAt = (m_nAt + 1) % m_buffer.size();
        return fDelayed - fIn;
    }

private:
    std::vector<float> m_buffer;
    std::size_t m_nAt = 0;
};

/// One side of the room; the other side's delays are a little longer, which spreads the tail.
class CRoomSide
{
public:
    explicit CRoomSide(std::size_t nSpread)
    {
        for (const std::size_t n : {1116u, 1188u, 1277u, 1356u, 1422u, 1491u, 1557u, 1617u})
            m_combs.emplace_back(n + nSpread);
        for (const std::size_t n : {556u, 441u, 341u, 225u})
            m_allPasses.emplace_back(n + nSpread);
    }
    float Process(float fIn)
    {
        // A room of a fair size with soft walls: about two seconds of tail, darker as it dies.
        constexpr float FEEDBACK = 0.83f;
        constexpr float DAMP = 0.35f;
        float fOut = 0.0f;
        for (CComb& comb : m_combs)
            fOut += comb.Process(fIn, FEEDBACK, DAMP);
        for (CAllPass& allPass : m_allPasses)
            fOut = allPass.Process(fOut);
        return fOut;
    }

private:
    std::vector<CComb> m_combs;
    std::vector<CAllPass> m_allPasses;
};

} // namespace

double NoteHz(int nNote) { return 440.0 * std::pow(2.0, (nNote - 69) / 12.0); }

// ---------------------------------------------------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------------------------------------------------

CLoopBuffer::CLoopBuffer(double dSeconds) : m_left(FramesOf(dSeconds), 0.0f), m_right(FramesOf(dSeconds), 0.0f) {}

void CLoopBuffer::Add(double dStartS, const MonoSound& sound, double dGain, double dPan)
{
    const std::size_t nFrames = Frames();
    if (nFrames == 0)
        return;
    const double dAngle = (std::clamp(dPan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    const auto fLeft = static_cast<float>(dGain * std::cos(dAngle));
    const auto fRight = static_cast<float>(dGain * std::sin(dAngle));
    const double dWrapped = std::fmod(dStartS * RATE, static_cast<double>(nFrames));
    std::size_t nAt = static_cast<std::size_t>(std::lround(dWrapped < 0.0 ? dWrapped + nFrames : dWrapped)) % nFrames;
    for (const float f : sound)
    {
        m_left[nAt] += f * fLeft;
        m_right[nAt] += f * fRight;
        nAt = nAt + 1 == nFrames ? 0 : nAt + 1;
    }
}

void CLoopBuffer::AddRoom(double dWet)
{
    // The reverb goes round the loop twice and keeps the second round: the tail of the end then
    // rings into the start, as it does when the track plays again.
    constexpr float INPUT_GAIN = 0.015f;
    CRoomSide left(0);
    CRoomSide right(23);
    std::vector<float> wetLeft(Frames());
    std::vector<float> wetRight(Frames());
    for (int nRound = 0; nRound < 2; ++nRound)
        for (std::size_t i = 0; i < Frames(); ++i)
        {
            const float fIn = (m_left[i] + m_right[i]) * INPUT_GAIN;
            wetLeft[i] = left.Process(fIn);
            wetRight[i] = right.Process(fIn);
        }
    for (std::size_t i = 0; i < Frames(); ++i)
    {
        m_left[i] += static_cast<float>(dWet) * wetLeft[i];
        m_right[i] += static_cast<float>(dWet) * wetRight[i];
    }
}

void CLoopBuffer::Finish(double dPeak)
{
    float fLoudest = 0.0f;
    for (std::vector<float>* pSide : {&m_left, &m_right})
    {
        double dSum = 0.0;
        for (const float f : *pSide)
            dSum += f;
        const auto fMean = static_cast<float>(dSum / static_cast<double>(std::max<std::size_t>(1, pSide->size())));
        for (float& f : *pSide)
        {
            f -= fMean;
            fLoudest = std::max(fLoudest, std::fabs(f));
        }
    }
    if (fLoudest <= 0.0f)
        return;
    const auto fScale = static_cast<float>(dPeak / fLoudest);
    for (std::vector<float>* pSide : {&m_left, &m_right})
        for (float& f : *pSide)
            f *= fScale;
}

std::vector<float> CLoopBuffer::Interleaved() const
{
    std::vector<float> out;
    out.reserve(Frames() * 2);
    for (std::size_t i = 0; i < Frames(); ++i)
    {
        out.push_back(m_left[i]);
        out.push_back(m_right[i]);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------------
// Instruments
// ---------------------------------------------------------------------------------------------------------------------

MonoSound ElectricPiano(double dHz, double dHoldS, double dVelocity)
{
    constexpr double RELEASE_S = 0.12;
    MonoSound sound(FramesOf(dHoldS + 6.0 * RELEASE_S));
    // Low notes ring longer than high ones.
    const double dRing = std::clamp(2.4 * std::pow(220.0 / dHz, 0.4), 0.6, 4.0);
    const double dBark = 0.5 + 2.0 * dVelocity;
    const double dLoudness = 0.35 + 0.65 * dVelocity;
    const bool bTine = dHz * 7.0 < HIGHEST_PARTIAL_HZ;
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        const double dPhase = TWO_PI * dHz * t;
        // The hammer's brightness fades fast; what is left is a round, nearly pure tone.
        const double dIndex = dBark * std::exp(-t / 0.25) + 0.2;
        double y = std::sin(dPhase + dIndex * std::sin(dPhase)) * std::exp(-t / dRing);
        if (bTine)
            y += 0.08 * dVelocity * std::sin(7.0 * dPhase) * std::exp(-t / 0.02);
        sound[i] = static_cast<float>(dLoudness * y * KeyEnvelope(t, 0.002, dHoldS, RELEASE_S));
    }
    return sound;
}

namespace
{
/// A plucked string: a delay line one period long, filled with a soft noise burst and averaged on
/// each pass, which takes the high partials away first; heard through a body of dBodyHz.
MonoSound PluckedString(double dHz, double dHoldS, double dVelocity, double dRingS, double dBodyHz, CArtRandom& random)
{
    constexpr double RELEASE_S = 0.07;
    MonoSound sound(FramesOf(dHoldS + 6.0 * RELEASE_S));
    const auto nPeriod = static_cast<std::size_t>(std::max(2L, std::lround(RATE / dHz - 0.5)));
    std::vector<double> line(nPeriod);
    for (double& d : line)
        d = random.NextSigned();
    // A finger plucks softly: the burst is smoothed, more for a quieter note.
    const int nSmoothing = 4 - static_cast<int>(std::lround(2.0 * dVelocity));
    for (int k = 0; k < nSmoothing; ++k)
        for (std::size_t i = 0; i < nPeriod; ++i)
            line[i] = 0.5 * (line[i] + line[(i + 1) % nPeriod]);
    double dMean = 0.0;
    for (const double d : line)
        dMean += d / static_cast<double>(nPeriod);
    for (double& d : line)
        d -= dMean;
    const double dLossPerPass = std::pow(0.001, 1.0 / (dHz * dRingS));
    COnePole body(dBodyHz);
    std::size_t nAt = 0;
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        const double dOut = line[nAt];
        line[nAt] = dLossPerPass * 0.5 * (line[nAt] + line[(nAt + 1) % nPeriod]);
        nAt = (nAt + 1) % nPeriod;
        sound[i] = static_cast<float>((0.5 + 0.5 * dVelocity) * body(dOut) * KeyEnvelope(t, 0.002, dHoldS, RELEASE_S));
    }
    return sound;
}
} // namespace

MonoSound UprightBass(double dHz, double dHoldS, double dVelocity, CArtRandom& random)
{
    // Three seconds to die away, heard through the wood of the body, with the string's round
    // fundamental underneath.
    MonoSound sound = PluckedString(dHz, dHoldS, dVelocity, 3.0, 900.0, random);
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        const double dFundamental = 0.6 * std::sin(TWO_PI * dHz * t) * std::exp(-t / 1.5);
        sound[i] = static_cast<float>(1.6 * sound[i] +
                                      (0.5 + 0.5 * dVelocity) * dFundamental * KeyEnvelope(t, 0.004, dHoldS, 0.07));
    }
    return sound;
}

MonoSound NylonGuitar(double dHz, double dHoldS, double dVelocity, CArtRandom& random)
{
    return PluckedString(dHz, dHoldS, dVelocity, 2.0, 3500.0, random);
}

MonoSound Vibraphone(double dHz, double dHoldS, double dVelocity)
{
    constexpr double RELEASE_S = 0.3;
    MonoSound sound(FramesOf(dHoldS + 6.0 * RELEASE_S));
    const double dRing = 3.0 * std::pow(440.0 / dHz, 0.3);
    // The bar's partials lie at 1, 4 and 10 times its note.
    const bool bFourth = dHz * 4.0 < HIGHEST_PARTIAL_HZ;
    const bool bTenth = dHz * 10.0 < HIGHEST_PARTIAL_HZ;
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        const double dPhase = TWO_PI * dHz * t;
        // The fans turn slowly: a gentle shimmer on the ringing note.
        const double dShimmer = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(TWO_PI * 4.6 * t));
        double y = std::sin(dPhase) * std::exp(-t / dRing) * dShimmer;
        if (bFourth)
            y += 0.22 * std::sin(4.0 * dPhase) * std::exp(-t / 0.3);
        if (bTenth)
            y += 0.06 * std::sin(10.0 * dPhase) * std::exp(-t / 0.05);
        sound[i] = static_cast<float>((0.3 + 0.7 * dVelocity) * y * KeyEnvelope(t, 0.0015, dHoldS, RELEASE_S));
    }
    return sound;
}

MonoSound StringPad(double dHz, double dHoldS, double dVelocity)
{
    constexpr double RELEASE_S = 0.7;
    MonoSound sound(FramesOf(dHoldS + 5.0 * RELEASE_S));
    // Three players a few cents apart, each a soft, dark tone of a few partials.
    constexpr std::array<double, 3> DETUNE = {1.0, 1.0029, 0.9971};
    std::array<double, 6> aPartials{};
    for (std::size_t k = 0; k < aPartials.size(); ++k)
    {
        const double dN = static_cast<double>(k + 1);
        aPartials[k] = dHz * dN < HIGHEST_PARTIAL_HZ ? std::exp(-dN / 2.2) / dN : 0.0;
    }
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        double y = 0.0;
        for (const double dDetune : DETUNE)
            for (std::size_t k = 0; k < aPartials.size(); ++k)
                y += aPartials[k] * std::sin(TWO_PI * dHz * dDetune * static_cast<double>(k + 1) * t + dDetune * 7.0);
        sound[i] = static_cast<float>(dVelocity * y * KeyEnvelope(t, 0.35, dHoldS, RELEASE_S) / 3.0);
    }
    return sound;
}

MonoSound BrushSweep(double dVelocity, CArtRandom& random)
{
    return BandNoise(0.4, 900.0, 6000.0, random,
                     [dVelocity](double t) { return dVelocity * std::min(1.0, t / 0.04) * std::exp(-t / 0.1); });
}

MonoSound RideCymbal(double dVelocity, CArtRandom& random)
{
    // The stick's tick on the bow, then the bronze's inharmonic ring.
    MonoSound sound = BandNoise(1.4, 5000.0, 12000.0, random, [](double t) { return 0.5 * std::exp(-t / 0.012); });
    constexpr std::array<double, 7> RING_HZ = {3150.0, 3724.0, 4310.0, 5082.0, 5811.0, 6477.0, 7213.0};
    std::array<double, RING_HZ.size()> aPhase{};
    for (double& d : aPhase)
        d = TWO_PI * random.NextUnit();
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        double y = 0.0;
        for (std::size_t k = 0; k < RING_HZ.size(); ++k)
            y += std::sin(TWO_PI * RING_HZ[k] * t + aPhase[k]) / static_cast<double>(k + 2);
        sound[i] =
            static_cast<float>(dVelocity * (sound[i] + 0.35 * y * std::exp(-t / 0.45) * std::min(1.0, t / 0.001)));
    }
    return sound;
}

MonoSound SoftKick(double dVelocity)
{
    MonoSound sound(FramesOf(0.5));
    double dPhase = 0.0;
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        dPhase += TWO_PI * (48.0 + 30.0 * std::exp(-t / 0.03)) / RATE;
        sound[i] = static_cast<float>(dVelocity * std::sin(dPhase) * std::min(1.0, t / 0.003) * std::exp(-t / 0.16));
    }
    return sound;
}

MonoSound RimClick(double dVelocity, CArtRandom& random)
{
    MonoSound sound = BandNoise(0.1, 1500.0, 5000.0, random, [](double t) { return 0.6 * std::exp(-t / 0.006); });
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        sound[i] = static_cast<float>(dVelocity * (sound[i] + std::sin(TWO_PI * 1750.0 * t) * std::exp(-t / 0.012)));
    }
    return sound;
}

MonoSound Shaker(double dVelocity, CArtRandom& random)
{
    return BandNoise(0.15, 5000.0, 14000.0, random,
                     [dVelocity](double t) { return dVelocity * std::min(1.0, t / 0.02) * std::exp(-t / 0.035); });
}
