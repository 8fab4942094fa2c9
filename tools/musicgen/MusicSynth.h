// The game's music is played by a small band of synthesized instruments into a stereo buffer that
// wraps round: a note still ringing at the end of the track sounds at its start, and the room's
// reverb runs round the loop twice, so a track played again and again has no seam.
#pragma once

#include "tools/art/ArtRandom.h"

#include <cstddef>
#include <vector>

inline constexpr int MUSIC_RATE = 44100;

using MonoSound = std::vector<float>;

/// A track's stereo samples at MUSIC_RATE, as a loop.
class CLoopBuffer
{
public:
    explicit CLoopBuffer(double dSeconds);

    std::size_t Frames() const { return m_left.size(); }
    /// Adds a sound starting at dStartS, placed by dPan (-1 left, 1 right, equal power); what
    /// lies past the end is added at the start.
    void Add(double dStartS, const MonoSound& sound, double dGain, double dPan);
    /// The room: a reverb of the whole loop mixed in at dWet.
    void AddRoom(double dWet);
    /// Removes any offset and scales the loudest sample to dPeak.
    void Finish(double dPeak);
    /// Interleaved left, right.
    std::vector<float> Interleaved() const;

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
};

// Instruments: one note each, dHoldS the time the key is held, dVelocity 0..1; the sound rings on
// after the hold for its release.

/// An electric piano: a tine struck by a hammer, bright at first and mellow as it rings.
MonoSound ElectricPiano(double dHz, double dHoldS, double dVelocity);
/// A plucked upright bass: a string whose high partials die first.
MonoSound UprightBass(double dHz, double dHoldS, double dVelocity, CArtRandom& random);
/// A nylon-string guitar, plucked with the thumb and fingers.
MonoSound NylonGuitar(double dHz, double dHoldS, double dVelocity, CArtRandom& random);
/// A vibraphone: a soft mallet on a metal bar, with the slow shimmer of its fans.
MonoSound Vibraphone(double dHz, double dHoldS, double dVelocity);
/// A soft string pad that swells in and fades out.
MonoSound StringPad(double dHz, double dHoldS, double dVelocity);

/// Drums played with brushes and soft sticks.
MonoSound BrushSweep(double dVelocity, CArtRandom& random);
MonoSound RideCymbal(double dVelocity, CArtRandom& random);
MonoSound SoftKick(double dVelocity);
MonoSound RimClick(double dVelocity, CArtRandom& random);
MonoSound Shaker(double dVelocity, CArtRandom& random);

/// The frequency of a MIDI note number (69 is A at 440 Hz).
double NoteHz(int nNote);
