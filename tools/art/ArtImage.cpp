/*
 * Colour arithmetic and a pixel grid stored row by row in one vector, which At indexes as y *
 * width + x. Drawing goes through Blend, which ignores coordinates outside the grid, and Paste
 * calls it once per source pixel. Cut, Reduced and the byte exports read pixels directly and build
 * new images or buffers.
 */
#include "tools/art/ArtImage.h"

#include <algorithm>
#include <cmath>

// Each byte is divided by 255: 0x3366CC gives 0x33 = 51, so r = 0.2, and likewise g = 0.4 and b =
// 0.8.
SArtColor SArtColor::Hex(std::uint32_t nRgb, float fAlpha)
{
    return {static_cast<float>((nRgb >> 16) & 0xFF) / 255.0f, static_cast<float>((nRgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(nRgb & 0xFF) / 255.0f, fAlpha};
}

SArtColor SArtColor::Mix(const SArtColor& other, float t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

SArtColor SArtColor::Scaled(float f) const
{
    return {std::clamp(r * f, 0.0f, 1.0f), std::clamp(g * f, 0.0f, 1.0f), std::clamp(b * f, 0.0f, 1.0f), a};
}

CArtImage::CArtImage(int nWidth, int nHeight, SArtColor fill)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_pixels(static_cast<std::size_t>(nWidth) * nHeight, fill)
{
}

void CArtImage::Blend(int x, int y, const SArtColor& color, float fCoverage)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    // The effective opacity is the colour's alpha times the coverage, limited to [0, 1]. Alpha 0.5
    // at coverage 0.5 gives t = 0.25, so the pixel moves a quarter of the way to the colour; an
    // opaque pixel stays at alpha 1 and a clear one becomes 0.25.
    const float t = std::clamp(color.a * fCoverage, 0.0f, 1.0f);
    SArtColor& dst = At(x, y);
    // Source over: the colour covers t of the pixel; the alpha gathers what both cover.
    const float fAlpha = t + dst.a * (1.0f - t);
    dst = {dst.r + (color.r - dst.r) * t, dst.g + (color.g - dst.g) * t, dst.b + (color.b - dst.b) * t, fAlpha};
}

void CArtImage::Paste(const CArtImage& other, int x, int y)
{
    for (int j = 0; j < other.Height(); ++j)
        for (int i = 0; i < other.Width(); ++i)
            Blend(x + i, y + j, other.At(i, j), 1.0f);
}

CArtImage CArtImage::Cut(int x, int y, int nWidth, int nHeight) const
{
    CArtImage out(nWidth, nHeight);
    for (int j = 0; j < nHeight; ++j)
        for (int i = 0; i < nWidth; ++i)
            out.At(i, j) = At(x + i, y + j);
    return out;
}

CArtImage CArtImage::Reduced(int nWidth, int nHeight) const
{
    CArtImage out(nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            // Integer division splits the source into boxes: 10 columns reduced to 4 give [0,2),
            // [2,5), [5,7) and [7,10). The max keeps every box at least one pixel wide, so fCount
            // is not zero even when the target is larger.
            const int x0 = x * m_nWidth / nWidth, x1 = std::max(x0 + 1, (x + 1) * m_nWidth / nWidth);
            const int y0 = y * m_nHeight / nHeight, y1 = std::max(y0 + 1, (y + 1) * m_nHeight / nHeight);
            SArtColor sum{0, 0, 0, 0};
            for (int j = y0; j < y1; ++j)
            {
                for (int i = x0; i < x1; ++i)
                {
                    const SArtColor& c = At(i, j);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            }
            const auto fCount = static_cast<float>((x1 - x0) * (y1 - y0));
            out.At(x, y) = {sum.r / fCount, sum.g / fCount, sum.b / fCount, sum.a / fCount};
        }
    }
    return out;
}

// lround rounds halves away from zero, so 0.5 becomes 128; values outside [0, 1] end at 0 or 255.
std::uint8_t ChannelByte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

std::vector<std::uint8_t> CArtImage::Rgb() const
{
    std::vector<std::uint8_t> out;
    out.reserve(m_pixels.size() * 3);
    // Alpha is left out, so each pixel takes three bytes.
    for (const SArtColor& c : m_pixels)
        out.insert(out.end(), {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b)});
    return out;
}

std::vector<std::uint8_t> CArtImage::Rgba() const
{
    std::vector<std::uint8_t> out;
    out.reserve(m_pixels.size() * 4);
    for (const SArtColor& c : m_pixels)
        out.insert(out.end(), {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)});
    return out;
}
