/*
 * Writes a 44-byte PCM WAV header, then each sample as a little-endian signed 16-bit value. The
 * one-argument form uses WAVE_SAMPLE_RATE and one channel.
 */
#include "tools/art/WaveWriter.h"

#include "platform/win32/ByteStream.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint16_t PCM_FORMAT = 1;
constexpr std::uint16_t BITS_PER_SAMPLE = 16;
constexpr std::uint32_t FMT_CHUNK_SIZE = 16;
} // namespace

std::vector<std::uint8_t> EncodeWave(const std::vector<float>& samples)
{
    return EncodeWave(samples, WAVE_SAMPLE_RATE, 1);
}

std::vector<std::uint8_t> EncodeWave(const std::vector<float>& samples, std::uint32_t nRate, std::uint16_t nChannels)
{
    const auto nBlockAlign = static_cast<std::uint16_t>(nChannels * BITS_PER_SAMPLE / 8);
    // samples holds the values of every channel. So 22,050 mono samples give 44,100 data bytes, a
    // RIFF size of 36 + 44,100 and a byte rate of 22,050 × 2.
    const auto nDataSize = static_cast<std::uint32_t>(samples.size() * BITS_PER_SAMPLE / 8);
    CByteWriter wr;
    wr.WriteText("RIFF");
    wr.WriteU32LE(static_cast<DWORD>(WAVE_HEADER_SIZE - 8 + nDataSize));
    wr.WriteText("WAVE");
    wr.WriteText("fmt ");
    wr.WriteU32LE(FMT_CHUNK_SIZE);
    wr.WriteU16LE(PCM_FORMAT);
    wr.WriteU16LE(nChannels);
    wr.WriteU32LE(nRate);
    wr.WriteU32LE(nRate * nBlockAlign);
    wr.WriteU16LE(nBlockAlign);
    wr.WriteU16LE(BITS_PER_SAMPLE);
    wr.WriteText("data");
    wr.WriteU32LE(nDataSize);
    for (const float fSample : samples)
    {
        // The clamp keeps nValue within ±32767, so it fits the int16 cast.
        const long nValue = std::lround(std::clamp(fSample, -1.0f, 1.0f) * 32767.0f);
        wr.WriteU16LE(static_cast<WORD>(static_cast<std::int16_t>(nValue)));
    }
    return wr.Take();
}
