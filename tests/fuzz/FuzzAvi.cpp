// AVI clips of any bytes. Properties: an opened clip has as many frames as its length, each a
// whole picture, and its frames convert into a surface of their size.
#include "fixtures/ClipFixtures.h"
#include "tests/fuzz/FuzzTarget.h"

#include "media/AviClips.h"
#include "tools/aviclip/AviWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
constexpr std::string_view STRF = "strf";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    std::string strError;
    const auto pReader = CAviReader::FromBytes(std::vector<BYTE>(pData, pData + nSize), strError);
    if (pReader == nullptr)
    {
        FuzzCheck(!strError.empty(), "a clip refused without a reason");
        return 0;
    }
    const BITMAPINFOHEADER& format = pReader->Format();
    FuzzCheck(pReader->FrameCount() == pReader->StreamHeader().dwLength, "frames and length differ");
    std::vector<BYTE> dib;
    for (DWORD n = 0; n < pReader->FrameCount(); ++n)
    {
        FuzzCheck(pReader->CopyFrame(n, dib), "a frame that cannot be copied");
        FuzzCheck(dib.size() == BITMAPINFOHEADER_SIZE + pReader->FrameBytes(), "a frame of the wrong size");
    }
    DDPIXELFORMAT ddpf;
    ddpf.dwRGBBitCount = 16;
    ddpf.dwGBitMask = 0x7E0;
    const SurfacePtr pSurface =
        CDirectDrawSurface::Create(static_cast<DWORD>(format.biWidth), static_cast<DWORD>(format.biHeight), ddpf, 0);
    DDSURFACEDESC2 desc;
    if (pSurface != nullptr && pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == DD_OK)
    {
        FuzzCheck(ConvertFrame(format, pReader->FramePixels(0).data(), desc), "a frame that does not convert");
        pSurface->Unlock(nullptr);
    }
    return 0;
}

std::vector<std::vector<BYTE>> FuzzSeeds()
{
    std::vector<std::vector<BYTE>> seeds;
    for (const WORD nBits : {16, 24})
    {
        SAviClipDesc desc;
        desc.nWidth = 3;
        desc.nHeight = 2;
        desc.nBitCount = nBits;
        desc.bIndex = nBits == 16;
        for (int n = 0; n < 3; ++n)
            desc.frames.push_back(PatternFrame(desc.nWidth, desc.nHeight, nBits, n));
        seeds.push_back(BuildAviClip(desc));
    }
    // A compressed clip, whose frames go to the decoder.
    const std::string strPath =
        (std::filesystem::temp_directory_path() / ("fuzz_avi_seed_" + std::to_string(getpid()))).string();
    if (EncodeMpeg4Clip(strPath, 16, 16, {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}}, 10))
    {
        std::vector<BYTE> bytes(std::filesystem::file_size(strPath));
        std::ifstream(strPath, std::ios::binary)
            .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        seeds.push_back(bytes);
        // The same frames scaled to a picture of a few pixels, narrower than the scaler's groups.
        const auto itFormat = std::search(bytes.begin(), bytes.end(), STRF.begin(), STRF.end());
        if (itFormat != bytes.end())
        {
            const auto nAt = static_cast<std::size_t>(itFormat - bytes.begin()) + 8;
            bytes[nAt + 4] = 3; // width 3
            bytes[nAt + 8] = 2; // height 2
            seeds.push_back(std::move(bytes));
        }
    }
    std::filesystem::remove(strPath);
    return seeds;
}
