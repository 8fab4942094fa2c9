/*
 * Gives each test process its own temporary program folder, named after the process id, and points
 * the program file path, the data folder and the ini path at it. The folder is made on the first
 * call to TestProgramFolder, which the global environment's SetUp triggers, and TearDown deletes
 * it and clears the override. CProgramScope points the paths at another program file for its
 * lifetime and puts the test folder back when it ends.
 */
#include "tests/foundation/ProgramFolder.h"

#include "tests/platform/DeathTestChild.h"

#include "foundation/Folders.h"
#include "platform/win32/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
std::string MakeProgramFolder()
{
    // A death test's child takes the folder of the test program that started it.
    const pid_t owner = IsDeathTestChild() ? ::getppid() : ::getpid();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorn_program_" + std::to_string(owner));
    std::filesystem::create_directories(folder);
    // The program file is "Vorn" inside the folder, and FindDataFolder and InitIniFilePath must
    // run after the override so they read the new path.
    OverrideProgramFilePath((folder / "Vorn").string());
    FindDataFolder();
    InitIniFilePath();
    // The trailing slash lets callers append names directly, as in TestProgramFolder() + "Vorn".
    return folder.string() + "/";
}

class CProgramFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { TestProgramFolder(); }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(TestProgramFolder(), ec);
        OverrideProgramFilePath("");
    }
};

const auto* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new CProgramFolderEnvironment);
} // namespace

const std::string& TestProgramFolder()
{
    // The static local is built once per process, so every caller gets the same folder.
    static const std::string s_strFolder = MakeProgramFolder();
    return s_strFolder;
}

CProgramScope::CProgramScope(const std::string& programFile)
{
    OverrideProgramFilePath(programFile);
    FindDataFolder();
    InitIniFilePath();
}

CProgramScope::~CProgramScope()
{
    OverrideProgramFilePath(TestProgramFolder() + "Vorn");
    FindDataFolder();
    InitIniFilePath();
}
