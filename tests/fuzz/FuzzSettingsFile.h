// The game's settings tied to a profile file of FuzzFolder kept in memory: the settings file the
// ini and settings targets read, write and make their seeds from.
#pragma once

#include "tests/fuzz/FuzzTarget.h"

#include "foundation/Settings.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"

#include <filesystem>
#include <string>

struct SFuzzSettingsFile
{
    /// The file holds the bytes given; the settings are the defaults until loaded.
    SFuzzSettingsFile(const std::string& name, const std::uint8_t* pData, std::size_t nSize)
        : file(FuzzProfileFile(name, pData, nSize))
    {
        // The program lies in FuzzFolder beside its music folder, as a game's does: loading the
        // settings lists the tracks there instead of looking for the folder among the build's files
        // on every input.
        static const bool s_bProgramFolder = []
        {
            std::filesystem::create_directories(FuzzFolder() + "Music");
            OverrideProgramFilePath(FuzzFolder() + "Vorn");
            return true;
        }();
        (void)s_bProgramFolder;
        settings.SetDefaults();
        settings.m_strIniFilePath = file.c_str();
    }

    /// What the file holds now.
    std::string Text() const { return GetProfileFileForTest(file.c_str()).value_or(""); }

    /// Saves the settings and returns what the file holds then.
    std::string Saved()
    {
        FuzzCheck(settings.Save() == TRUE, "the settings cannot be saved");
        return Text();
    }

    std::string file;
    CSettings settings;
};
