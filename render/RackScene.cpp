/*
 * Builds the room and table from the scene text, draws its objects and clock hands, and paints the
 * balls as row work that the device carries out later. PaintBalls projects and sorts the balls,
 * records each one in m_aQueued and queues its rows on the device. The device then calls back
 * through PrepareRows, DrawRows, RowsDone and AppendRowsKey. m_pQueuedOn names the device holding
 * queued balls, so a repaint, a change of ambient light or destruction flushes them first. Nothing
 * draws until SetUp has set m_bReady.
 */
#include "render/RackScene.h"

#include "foundation/Matrix.h"
#include "platform/dx/Device.h"
#include "render/BallDepth.h"
#include "render/D3DFramework.h"
#include "render/Environment3D.h"
#include "render/Light.h"
#include "render/Picking.h"
#include "render/SceneSetUp.h"
#include "render/TableSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/// A ball's radius, scene units.
constexpr float BALL_R = 1.12f;
/// The balls' kind in the scene text.
constexpr int BALLS_KIND = 0x10;
/// The scene object that carries the clock's hands.
constexpr int CLOCK_KIND = 0x20;
/// The table's bed among the table's parts.
constexpr int TABLE_BED_KIND = 0x1000040;
/// Where the balls are lit from without a lamp over the table.
const CVector3 TOWARDS_LIGHT(0.2f, 1.0f, -0.3f);

/// The grey of a light colour 0x00RRGGBB, 0 to 255.
int Grey(DWORD dwColour)
{
    // The plain average of the three colour bytes, e.g. 0x00FF8000 gives (255+128+0)/3 = 127.
    return static_cast<int>(((dwColour >> 16) & 0xFF) + ((dwColour >> 8) & 0xFF) + (dwColour & 0xFF)) / 3;
}
} // namespace

BOOL CRackScene::SetUp(CD3DFramework& framework)
{
    // A second SetUp first drops the previous objects and their lamps.
    Release();
    CDirect3DDevice* pDevice = framework.GetD3DDevice();
    if (pDevice == nullptr || !BuildSceneObjects(*pDevice, m_objects, &m_text))
        return FALSE;
    // The scene text's camera box replaces the default box set by the constructor.
    m_camera.SetBounds(m_text.afCameraBounds.data());
    // The clock is only created when some object has the clock kind; otherwise GetClock stays
    // null.
    const bool bHasClock =
        std::any_of(m_objects.begin(), m_objects.end(), [](const auto& p) { return p->m_nId == CLOCK_KIND; });
    if (bHasClock)
        m_clock.Create();
    m_balls.clear();
    m_bReady = TRUE;
    return TRUE;
}

CSceneObject* CRackScene::GetTable() const
{
    // The first object of the bed kind, or null when none was built.
    const auto it =
        std::find_if(m_objects.begin(), m_objects.end(), [](const auto& p) { return p->m_nId == TABLE_BED_KIND; });
    return it != m_objects.end() ? it->get() : nullptr;
}

void CRackScene::UpdateView() const
{
    // The orbit's direction points from the table's centre out to the eye.
    CVector3 vEye(0.0f, SCENE_BED_HEIGHT, 0.0f), vOut;
    OrbitPoint(m_camera.m_fYaw, m_camera.m_fPitch, m_camera.m_fDistance, vEye, vOut);
    // The look direction is the orbit direction reversed, so the view faces back towards the
    // table's centre with y up.
    MatrixLookAt(g_matView, vEye, CVector3(-vOut.x, -vOut.y, -vOut.z), CVector3(0, 1, 0));
}

void CRackScene::DrawObjects(CD3DFramework& framework, const std::function<bool(const CSceneObject&)>& bWanted)
{
    CDirect3DDevice* pDevice = framework.GetD3DDevice();
    if (!m_bReady || pDevice == nullptr)
        return;
    // Depth test and depth write are both on, so objects hide one another and leave their depth
    // for what is drawn afterwards.
    pDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    pDevice->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    for (const auto& pObject : m_objects)
        if (pObject->IsEnabled() && bWanted(*pObject))
        {
            pObject->Render(*pDevice, *framework.GetViewport(), false);
            if (m_pDrawLog != nullptr)
                m_pDrawLog->push_back(pObject->m_nId);
        }
}

void CRackScene::DrawClockHands(CD3DFramework& framework)
{
    CDirect3DDevice* pDevice = framework.GetD3DDevice();
    if (!m_bReady || pDevice == nullptr || !m_clock.IsCreated())
        return;
    // The hands are drawn whether or not they are enabled.
    for (CSceneObject* pHand : {m_clock.GetHourHand(), m_clock.GetMinuteHand()})
        pHand->Render(*pDevice, *framework.GetViewport(), false);
}

CRackScene::~CRackScene()
{
    // Queued balls are flushed here, so the device never calls back into a destroyed scene.
    if (m_pQueuedOn != nullptr)
        m_pQueuedOn->Flush();
}

void CRackScene::PaintBalls(CD3DFramework& framework, CBallPainter& painter, std::span<const SSceneBall> balls,
                            const CVector3* pLamp)
{
    CDirect3DDevice* pDevice = framework.GetD3DDevice();
    const RECT& rc = *framework.GetViewportRect();
    m_poses.clear();
    for (const SSceneBall& ball : balls)
        m_poses.push_back(ProjectBall(ball.nBall, ball.matOrientation, ball.vCentre,
                                      pLamp != nullptr ? *pLamp - ball.vCentre : TOWARDS_LIGHT, rc));
    // Sorted by descending screen z, so the farthest balls come first; the stable sort keeps the
    // caller's order for ties.
    std::stable_sort(m_poses.begin(), m_poses.end(),
                     [](const auto& a, const auto& b) { return a.vScreen.z > b.vScreen.z; });
    if (!m_bReady || pDevice == nullptr || m_poses.empty())
        return;
    if (m_pDrawLog != nullptr)
        m_pDrawLog->push_back(BALLS_KIND);
    // The balls take the ambient light the meshes would be drawn in.
    DWORD dwAmbient = 0;
    pDevice->GetLightState(D3DLIGHTSTATE_AMBIENT, &dwAmbient);
    // Balls queued in another light are painted in it before the painter's images are dropped.
    if (Grey(dwAmbient) != painter.GetAmbient() && m_pQueuedOn != nullptr)
        m_pQueuedOn->Flush();
    painter.SetAmbient(Grey(dwAmbient));
    // The bottom g_nPanelHeight rows of the viewport are excluded from the clip.
    const RECT rcClip = {rc.left, rc.top, rc.right, rc.bottom - g_nPanelHeight};
    DDSURFACEDESC2 target, depth;
    pDevice->DescribeTarget(target, depth);
    for (const SBallPose& pose : m_poses)
    {
        // Ball numbers index m_aQueued, so any number outside 0..BALL_PAINT_COUNT-1 is skipped.
        if (pose.nBall < 0 || pose.nBall >= BALL_PAINT_COUNT)
            continue;
        // A ball queued already since the device last drew is drawn before it is begun again.
        SQueuedBall& queued = m_aQueued[static_cast<std::size_t>(pose.nBall)];
        if (queued.pPainter != nullptr && m_pQueuedOn != nullptr)
            m_pQueuedOn->Flush();
        LONG yTop = 0, yBottom = 0;
        queued.bShown = painter.BeginBall(target, pose, yTop, yBottom) != FALSE;
        // Depth is written only for a ball whose screen z lies strictly between 0 and 1 and whose
        // size is positive.
        queued.bDepth = pose.vScreen.z > 0.0f && pose.vScreen.z < 1.0f && pose.fSize > 0.0f;
        if (!queued.bShown && !queued.bDepth)
            continue;
        // The disc radius is half the projected size, e.g. fSize 40 gives 20.
        queued.depth =
            SBallDepth{pose.vScreen.x, pose.vScreen.y, pose.fSize / 2.0f, g_fBallPixelSize / pose.fSize, BALL_R};
        queued.matProjection = g_matProjection;
        queued.pose = pose;
        queued.rcClip = rcClip;
        if (queued.bDepth)
        {
            // The depth's disc, as WriteBallDepth bounds it.
            yTop = queued.bShown ? std::min<LONG>(yTop, static_cast<LONG>(std::floor(pose.vScreen.y - pose.fSize / 2)))
                                 : static_cast<LONG>(std::floor(pose.vScreen.y - pose.fSize / 2));
            const LONG yDisc = static_cast<LONG>(std::ceil(pose.vScreen.y + pose.fSize / 2)) + 1;
            yBottom = queued.bShown ? std::max(yBottom, yDisc) : yDisc;
        }
        // The rows are clamped to the clip. When queuing fails, this pass does not mark the ball
        // as queued.
        if (FAILED(pDevice->QueueRows(*this, pose.nBall, std::max(yTop, rcClip.top), std::min(yBottom, rcClip.bottom))))
            continue;
        queued.pPainter = &painter;
        m_pQueuedOn = pDevice;
    }
}

void CRackScene::PrepareRows(int nBall)
{
    // Only a shown ball has an image to paint; a depth-only ball skips this step.
    const SQueuedBall& queued = m_aQueued[static_cast<std::size_t>(nBall)];
    if (queued.bShown)
        queued.pPainter->PaintBegunBall(nBall);
}

void CRackScene::DrawRows(int nBall, const DDSURFACEDESC2& target, const DDSURFACEDESC2& depth, LONG yBegin, LONG yEnd)
{
    const SQueuedBall& queued = m_aQueued[static_cast<std::size_t>(nBall)];
    // The rows written are the device's band cut to the ball's clip.
    const RECT rcRows{queued.rcClip.left, std::max(queued.rcClip.top, yBegin), queued.rcClip.right,
                      std::min(queued.rcClip.bottom, yEnd)};
    if (queued.bShown)
        queued.pPainter->CopyBegunBall(nBall, target, rcRows);
    if (queued.bDepth)
        WriteBallDepth(depth, rcRows, queued.depth, queued.matProjection);
}

bool CRackScene::AppendRowsKey(int nBall, CFlushRepeat& key) const
{
    // A ball's rows come from its pose, its depth disc and the painter's state alone (the painter's image of a
    // pose is the same to the bit however often it is painted).
    const SQueuedBall& queued = m_aQueued[static_cast<std::size_t>(nBall)];
    const auto add = [&key](const auto& value) { key.Add(value); };
    // The painter's address and its change count make any change in the painter's state change the
    // key.
    add(std::array<std::uintptr_t, 2>{reinterpret_cast<std::uintptr_t>(queued.pPainter),
                                      queued.pPainter != nullptr ? queued.pPainter->GetChangeCount() : 0u});
    add(std::array<int, 3>{queued.bShown ? 1 : 0, queued.bDepth ? 1 : 0, queued.pose.nBall});
    add(queued.pose.matOrientation);
    add(std::array<D3DVECTOR, 3>{queued.pose.vPosition, queued.pose.vScreen, queued.pose.vLight});
    add(queued.pose.fSize);
    add(std::array<float, 5>{queued.depth.fCentreX, queued.depth.fCentreY, queued.depth.fRadius, queued.depth.fViewZ,
                             queued.depth.fSceneRadius});
    add(queued.matProjection);
    add(queued.rcClip);
    // Every queued ball can always be keyed.
    return true;
}

void CRackScene::RowsDone(int nBall)
{
    m_aQueued[static_cast<std::size_t>(nBall)].pPainter = nullptr;
    // Once no slot holds a painter, later flushes are skipped.
    if (std::none_of(m_aQueued.begin(), m_aQueued.end(), [](const SQueuedBall& q) { return q.pPainter != nullptr; }))
        m_pQueuedOn = nullptr;
}

void CRackScene::Release()
{
    // Lamps are deleted only when there were objects to release.
    if (!m_objects.empty())
    {
        m_objects.clear();
        CLightTable::DeleteAll();
    }
    // The clock is reset, so a scene rebuilt without a clock object reports no clock.
    m_clock = CClockObject{};
    m_poses.clear();
    m_bReady = FALSE;
}
