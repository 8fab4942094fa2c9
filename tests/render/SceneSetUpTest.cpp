// The scene set-up's box for the camera: the Bounds line of the scene text over the default box,
// and the default box kept, with a line in the debug log, for a box that holds nothing.
#include "render/SceneSetUp.h"

#include "tests/render/SceneObjectFixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A Bounds case: the line put before [Objects] (possibly empty), the six values wanted in
// afCameraBounds, and whether the empty-box message must appear in the log.
struct SBoundsCase
{
    const char* szName;
    const char* szLine;
    std::array<float, 6> wanted;
    bool bLogged;
};

// Shares the scene-object fixture, so the quad mesh and the clean lamp and link tables are in
// place.
class SceneSetUpTest : public CSceneObjectTest
{
};

class SceneSetUpBoundsTest : public CSceneObjectTest, public ::testing::WithParamInterface<SBoundsCase>
{
};

TEST_P(SceneSetUpBoundsTest, TheCameraTakesTheBoundsLineOverTheDefaultBox)
{
    const SBoundsCase& c = GetParam();
    // The scene text is a version line, the case's line, then empty [Objects] and [Table]
    // sections, so only the Bounds line varies.
    m_libs.Add("Imagery.dll", "SET", "3-DVORN.ART", std::string("Version = 3\n") + c.szLine + "[Objects]\n[Table]\n")
        .Install();
    const CLogRecorder log;
    std::vector<std::unique_ptr<CSceneObject>> objects;
    SSceneText text;
    ASSERT_TRUE(BuildSceneObjects(m_target.device, objects, &text));
    // The order is minimum x, y, z then maximum x, y, z, as in the box the camera clamps to.
    EXPECT_EQ(c.wanted, text.afCameraBounds);
    EXPECT_EQ(c.bLogged, log.Text().find("Bounds line's box is empty") != std::string::npos) << log.Text();
}

constexpr std::array<float, 6> D = DEFAULT_CAMERA_BOUNDS;
INSTANTIATE_TEST_SUITE_P(
    Lines, SceneSetUpBoundsTest,
    ::testing::Values(
        SBoundsCase{"AWholeLine", "Bounds = -10 0 -20 30 40 50\n", {-10, 0, -20, 30, 40, 50}, false},
        SBoundsCase{"NoLineTheDefaultBox", "", D, false},
        SBoundsCase{"AShortLineTheRestFromTheDefaultBox", "Bounds = -10 1\n", {-10, 1, D[2], D[3], D[4], D[5]}, false},
        SBoundsCase{"AMinimumAboveItsMaximumTheDefaultBox", "Bounds = 10 0 0 -10 5 5\n", D, true},
        SBoundsCase{
            "AFlatBoxHoldsTheCameraOnItsPlane", "Bounds = -10 5 -10 10 5 10\n", {-10, 5, -10, 10, 5, 10}, false}),
    [](const ::testing::TestParamInfo<SBoundsCase>& c) { return std::string(c.param.szName); });

TEST_F(SceneSetUpTest, EachObjectIsDrawnWithItsLinesBlend)
{
    // id, name, mesh, x,y,z, level, order, motion, clip, flag, blend, link, lights, ambient, list
    m_libs
        .Add("Imagery.dll", "SET", "3-DVORN.ART",
             "Version = 3\n[Objects]\n"
             "0x1, Opaque, Quad.x, 0,0,0, 0, 1, -1, -1, 0, 0, -1, 0, 150,  0;\n"
             "0x3, Floor, Quad.x, 0,0,0, 0, 2, -1, -1, 0, 1, -1, 0, 150,  0;\n"
             "0x4, Glow, Quad.x, 0,0,0, 0, 3, -1, -1, 0, 2, -1, 0, 150,  0;\n[Table]\n")
        .Install();
    CDirect3DDevice& device = m_target.device;
    std::vector<std::unique_ptr<CSceneObject>> objects;
    ASSERT_TRUE(BuildSceneObjects(device, objects, nullptr));
    struct SCase
    {
        int nId;
        DWORD dwEnable, dwDest;
    };
    // Glow comes before Opaque, so Opaque must switch blending off itself rather than inherit
    // Glow's state; blend 1 draws with SRCCOLOR as destination, 2 with ONE.
    const SCase aCases[] = {{0x4, TRUE, D3DBLEND_ONE}, {0x1, FALSE, 0}, {0x3, TRUE, D3DBLEND_SRCCOLOR}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        const auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& p) { return p->m_nId == c.nId; });
        ASSERT_NE(objects.end(), it);
        ASSERT_TRUE((*it)->Render(device, *m_target.pViewport, false));
        DWORD dwEnable = 0, dwDest = 0;
        device.GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &dwEnable);
        EXPECT_EQ(c.dwEnable, dwEnable);
        if (c.dwEnable)
        {
            device.GetRenderState(D3DRENDERSTATE_DESTBLEND, &dwDest);
            EXPECT_EQ(c.dwDest, dwDest);
        }
    }
}
} // namespace
