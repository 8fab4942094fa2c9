// A track written as Windows Media Audio in an ASF file, by libavcodec and libavformat, with
// nothing in it that changes from one run to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The ASF file of interleaved stereo samples at MUSIC_RATE, written to strPath; false, with the
/// reason on standard error, when the libraries cannot make one.
bool WriteAsfTrack(const std::string& strPath, const std::vector<float>& interleaved);
