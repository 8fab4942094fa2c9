// The game's settings tied to a profile file of FuzzFolder kept in memory: the settings file the
// ini and settings targets read, write and make their seeds from.
#pragma once

#include "tests/fuzz/FuzzTarget.h"

#include "foundation/Settings.h"
#include "platform/win32/Profile.h"

#include <string>

struct SFuzzSettingsFile
{
    /// The file holds the bytes given; the settings are the defaults until loaded.
    SFuzzSettingsFile(const std::string& name, const std::uint8_t* pData, std::size_t nSize)
        : file(FuzzProfileFile(name, pData, nSize))
    {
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
