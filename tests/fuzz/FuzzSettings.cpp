// The game's settings read from an ini file of any bytes, the file kept in memory. Property: the
// settings saved from a file, read back and saved again, save the same.
#include "tests/fuzz/FuzzSettingsFile.h"

namespace
{
std::string SavedSettings(const std::uint8_t* pData, std::size_t nSize)
{
    SFuzzSettingsFile loaded("fuzz.ini", pData, nSize);
    loaded.settings.Load();
    return loaded.Saved();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string once = SavedSettings(pData, nSize);
    FuzzCheck(SavedSettings(reinterpret_cast<const std::uint8_t*>(once.data()), once.size()) == once,
              "settings saved from their own file differ");
    DropFuzzProfileFiles();
    return 0;
}

std::vector<std::vector<BYTE>> FuzzSeeds()
{
    // The file the game writes, and one whose every setting a player changed.
    SFuzzSettingsFile seed("seed.ini", nullptr, 0);
    const std::string saved = seed.Saved();
    seed.settings.m_strPlayer1 = " Zoe \"Z\" ";
    seed.settings.m_nGameType = 9;
    seed.settings.m_nPlayerLevel2 = 7;
    seed.settings.m_strDecay = "0.65";
    seed.settings.m_strSavedDirectory = "D:\\Games\\Saved";
    return {FuzzBytes(saved), FuzzBytes(seed.Saved())};
}
