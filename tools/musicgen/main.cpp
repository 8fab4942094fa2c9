// musicgen <output folder>: composes and plays the game's music. Each track but the last is
// written as "<name>.wav", for the build to encode as MP3; the last one as "<name>.asf",
// Windows Media Audio in ASF.
#include "tools/art/ArtOutput.h"
#include "tools/art/WaveWriter.h"
#include "tools/musicgen/AsfWriter.h"
#include "tools/musicgen/GameMusic.h"
#include "tools/musicgen/MusicSynth.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
/// The ASF file of a track, made beside the output and read back as bytes.
bool WriteAsf(CArtOutput& output, const SGameTrack& track)
{
    const std::string strName = track.strName + ".asf";
    const std::string strPart = output.Folder() + "/" + strName + ".part";
    bool bOk = WriteAsfTrack(strPart, track.samples);
    std::ifstream in(strPart, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(strPart.c_str());
    return bOk && !bytes.empty() && output.Write(strName, bytes);
}

bool Generate(CArtOutput& output)
{
    const std::vector<SGameTrack> tracks = MakeGameMusic();
    if (tracks.empty())
        return false;
    bool bOk = true;
    for (std::size_t i = 0; i + 1 < tracks.size(); ++i)
        bOk = output.Write(tracks[i].strName + ".wav", EncodeWave(tracks[i].samples, MUSIC_RATE, 2)) && bOk;
    return WriteAsf(output, tracks.back()) && bOk;
}
} // namespace

int main(int argc, char** argv) { return RunArtGenerator(argc, argv, "musicgen", Generate); }
