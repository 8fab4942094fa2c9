// The follow camera and the table framing: the flow's camera moved so that the moving balls, or
// the whole table, stay in view.
#include "gameflow/GameFlow.h"
#include "simulation/Ball.h"
#include "simulation/BallEngine.h"
#include "simulation/PhysicsConstants.h"

#include <array>

// Stores the field of view and the picture size; GetViewModel pairs them with the camera's current
// place.
void CGameFlow::SetViewport(float fFov, float fWidth, float fHeight)
{
    m_View.fFov = fFov;
    m_View.fWidth = fWidth;
    m_View.fHeight = fHeight;
}

// Read afresh after each UpdateAimCamera, since it copies the camera's position, direction and up
// as they stand at the call.
SViewModel CGameFlow::GetViewModel() const
{
    SViewModel view = m_View;
    view.P = m_Camera.vPosition;
    view.D = m_Camera.vDirection;
    view.U = m_Camera.vUp;
    return view;
}

// The look-at point becomes the bed point the view ray from P meets, and the distance becomes the
// length from P to it. A ray parallel to the bed leaves the camera unchanged.
void CGameFlow::PlaceCameraLookingAtTable(const CVector3& P)
{
    CVector3 vHit;
    if (!IntersectHorizontalPlane(P, m_Camera.vDirection, SCENE_BED_HEIGHT, vHit))
        return;
    SetCameraTarget(vHit.x, vHit.y, vHit.z);
    m_Camera.fDistance = (P - vHit).Length();
    UpdateAimCamera(0);
}

// Each point out of view backs the camera away by the extra distance, so later points are tested
// from the new place. The returned place is view.P when no point needed it.
CVector3 CGameFlow::BackUpToFitPoints(const SViewModel& view, std::span<const CVector3> points)
{
    const SFlowCamera kept = m_Camera;
    SViewModel moving = view;
    bool bMoved = false;
    for (const CVector3& p : points)
    {
        const float fExtra = DistanceToSeePoint(moving, p);
        // Zero: the point is already in view.
        if (fExtra == 0.0f)
            continue;
        m_Camera.fDistance += fExtra;
        UpdateAimCamera(0);
        moving.P = m_Camera.vPosition;
        bMoved = true;
    }
    // Only the place leaves the operation: the camera goes back where it stood.
    if (bMoved)
    {
        // Restoring the camera makes the call leave only the returned place behind.
        m_Camera = kept;
        UpdateAimCamera(0);
    }
    return moving.P;
}

int CGameFlow::FollowMovingBalls()
{
    m_MovingBalls.clear();
    {
        // The lock is held only while the balls are read; it is released before the camera moves.
        const auto lock = m_Engine.AcquireLock();
        for (int n = 0; n < REFEREE_BALLS; ++n)
        {
            if ((m_wOnTable & RefereeBallBit(n)) == 0)
                continue; // off the table: not followed (nor looked up)
            if (const CBall* pBall = m_Engine.FindBall(n, lock); pBall != nullptr && pBall->IsMoving())
                m_MovingBalls.push_back(BallToScene(*pBall->GetPosition()));
        }
    }
    const SViewModel view = GetViewModel();
    bool bOut = false;
    const CVector3 P1 = FitPointsSideways(view, m_MovingBalls, bOut);
    // Nothing moved sideways and nothing lies outside: the camera stays. The return is 1 on every
    // path.
    if (!bOut && (P1 - view.P).Length() == 0.0f)
        return 1;
    PlaceCameraLookingAtTable(P1);
    // Backing up starts from the sideways place.
    const CVector3 P2 = BackUpToFitPoints(GetViewModel(), m_MovingBalls);
    PlaceCameraLookingAtTable(P2);
    return 1;
}

int CGameFlow::FollowMovingBallsUnlessLocked()
{
    // While gmKeepView is set, the view is left as it is.
    if (!HasGameFlag(gmKeepView))
        FollowMovingBalls();
    return 0;
}

CVector3 CGameFlow::FrameTable()
{
    const CVector3 vMin = TableToScene(CVector3(0.0f, 0.0f, 0.0f));
    const CVector3 vMax = TableToScene(CVector3(TABLE_WIDTH_M, TABLE_LENGTH_M, 0.0f));
    // The four corners of the bed, in scene units.
    const std::array<CVector3, 4> corners = {vMin, CVector3(vMin.x, vMin.y, vMax.z), CVector3(vMax.x, vMax.y, vMin.z),
                                             vMax};
    // Centre the box, then the picture, and back up to see it all; twice more from half-way.
    const auto centre = [&](const CVector3& P)
    {
        const CVector3 Q = CentreBoxInView(GetViewModel().At(P), corners);
        return CentrePointsInView(GetViewModel().At(Q), corners);
    };
    CVector3 Q = centre(m_Camera.vPosition);
    PlaceCameraLookingAtTable(Q);
    // The new place is the midpoint of the backed-up place and Q.
    Q = (BackUpToFitPoints(GetViewModel(), corners) + Q) * 0.5f;
    PlaceCameraLookingAtTable(Q);
    Q = centre(Q);
    PlaceCameraLookingAtTable(Q);
    Q = BackUpToFitPoints(GetViewModel(), corners);
    PlaceCameraLookingAtTable(Q);
    Q = centre(Q);
    PlaceCameraLookingAtTable(Q);
    return BackUpToFitPoints(GetViewModel(), corners);
}
