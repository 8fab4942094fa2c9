/*
 * Carries out the helpers every fuzz target shares: the check that ends the process on a finding,
 * one temporary folder for the process, and the ways input bytes become a file, a profile file
 * kept in memory or a text. The folder is made on the first call to FuzzFolder, and
 * FuzzProfileFile switches the process to profile files kept in memory once, before it puts its
 * first file.
 */
#include "tests/fuzz/FuzzTarget.h"
#include "tests/platform/TempFolder.h"

#include "platform/win32/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

void FuzzCheck(bool bHolds, const char* szWhat)
{
    if (bHolds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", szWhat);
    // The abort makes the run end as a crash, which libFuzzer reports with the input that caused
    // it.
    std::abort();
}

const std::string& FuzzFolder()
{
    static const CTempFolder s_folder;
    // The path is taken once, so every caller gets the same reference for as long as the process
    // lives.
    static const std::string s_strFolder = s_folder.Folder();
    return s_strFolder;
}

std::string WriteFuzzFile(const std::string& name, const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzFolder() + name;
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    return strPath;
}

std::string FuzzProfileFile(const std::string& name, const std::uint8_t* pData, std::size_t nSize)
{
    static const bool s_bInMemory = []
    {
        SetProfileFilesInMemoryForTest(true);
        return true;
    }();
    (void)s_bInMemory;
    const std::string strPath = FuzzFolder() + name;
    PutProfileFileForTest(strPath.c_str(), FuzzText(pData, nSize));
    return strPath;
}

void DropFuzzProfileFiles() { SetProfileFilesInMemoryForTest(true); }

std::vector<BYTE> FuzzBytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

std::string FuzzText(const std::uint8_t* pData, std::size_t nSize)
{
    // An empty input gives an empty text without ever reading the pointer.
    return nSize == 0 ? std::string() : std::string(reinterpret_cast<const char*>(pData), nSize);
}

std::vector<BYTE> FuzzSourceFile(const std::string& relativePath)
{
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    std::vector<BYTE> bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    FuzzCheck(!bytes.empty(), "a seed file of the source tree cannot be read");
    return bytes;
}
