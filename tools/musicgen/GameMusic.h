// The game's own music: three calm tracks of about a minute for the room at night, each a loop of
// sixteen bars played by a small band: a swing in F, a ballad in A minor and a bossa in G.
#pragma once

#include <string>
#include <vector>

/// One track: its file name without extension and its stereo samples (interleaved, at
/// MUSIC_RATE), a loop whose end runs into its start.
struct SGameTrack
{
    std::string strName;
    std::vector<float> samples;
};

std::vector<SGameTrack> MakeGameMusic();
