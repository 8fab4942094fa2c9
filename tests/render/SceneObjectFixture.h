// Scene objects built in a test of their own: a quad mesh and the clock's hands in the test's
// artwork library, a small device to draw on, and the lamps, textures and links the objects make
// let go again at the end.
#pragma once

#include "platform/dx/RenderFixture.h"
#include "render/ArtLibraries.h"
#include "render/Light.h"
#include "render/SceneObject.h"
#include "render/SceneRecords.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>
#include <string>

class CSceneObjectTest : public ::testing::Test
{
protected:
    /// A quad 20 by 10 at z 5, facing the camera.
    static constexpr const char* QUAD_X =
        "xof 0303txt 0032\nMesh { 4; 0;0;5;, 0;10;5;, 20;10;5;, 20;0;5;; 1; 4;0,1,2,3;; }";
    /// A thin hand, as the clock's.
    static constexpr const char* HAND_X =
        "xof 0303txt 0032\nMesh { 3; 10;77;328;, 10.5;90;328;, 11;77;328;; 1; 3;0,1,2;; }";

    void SetUp() override
    {
        m_libs.Add("Imagery.dll", "XFILE", "Quad.x", QUAD_X)
            .Add("Imagery.dll", "XFILE", "HourHand.x", HAND_X)
            .Add("Imagery.dll", "XFILE", "MinuteHand.x", HAND_X)
            .Install();
        g_linkList.RemoveAll();
        CLightTable::DeleteAll();
    }
    void TearDown() override
    {
        CLightTable::DeleteAll();
        DeleteAllTextures();
        g_linkList.RemoveAll();
    }

    CArtLibraries m_libs;
    SViewportDevice m_target{16, 16};
};
