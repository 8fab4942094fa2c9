// The game's own art for a test of this process: the artwork and ball-set libraries of the program
// folder the build makes, listed as start-up lists them, and the texture set read from them.
#pragma once

#include "foundation/LibraryLists.h"
#include "render/TextureManager.h"
#include "render/TextureSet.h"

#include <initializer_list>
#include <string>

class CGameArtLibraries
{
public:
    /// The artwork libraries, and the ball sets named (by default both of the game's).
    explicit CGameArtLibraries(std::initializer_list<const char*> ballSets = {"VornBall.dat", "VornBall1.dat"})
    {
        for (const char* szLib : {"Imagery1.dll", "Imagery.dll"})
            g_astrArtworkLibraries.Add((std::string(VORN_GAME_DIR) + "/" + szLib).c_str());
        for (const char* szLib : ballSets)
            g_astrBallSetLibraries.Add((std::string(VORN_GAME_DIR) + "/" + szLib).c_str());
        g_textureSet.LoadTextureSet();
    }
    /// Lists no library again and lets go of the textures (the frame that drew them has gone).
    ~CGameArtLibraries()
    {
        DeleteAllTextures();
        g_astrArtworkLibraries.RemoveAll();
        g_astrBallSetLibraries.RemoveAll();
        g_textureSet.LoadTextureSet();
    }
    CGameArtLibraries(const CGameArtLibraries&) = delete;
    CGameArtLibraries& operator=(const CGameArtLibraries&) = delete;
};
