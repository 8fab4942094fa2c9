#include "gameflow/FlowCamera.h"

#include "foundation/Matrix.h"
#include "simulation/PhysicsConstants.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
constexpr float DEGREE = std::numbers::pi_v<float> / 180.0f;
const CVector3 VERTICAL(0.0f, 1.0f, 0.0f);
/// The pitch range: from 60 degrees below the horizon to just below it.
constexpr float PITCH_LOWEST = 300.0f;
constexpr float PITCH_HIGHEST = 359.9f;
} // namespace

CVector3 BallToScene(const CVector3& vTable)
{
    return TableToScene(CVector3(vTable.x, vTable.y, vTable.z + BALL_RADIUS_M));
}

float NormalizeYaw(float fDegrees)
{
    float f = std::fmod(fDegrees, 360.0f);
    if (f < 0.0f)
        f += 360.0f;
    // A tiny negative remainder rounds up to 360 itself, which is the same direction as 0.
    return f >= 360.0f ? 0.0f : f;
}

void SFlowCamera::SetPitch(float fDegrees)
{
    float p = fDegrees;
    if (p >= -60.0f && p <= 0.0f)
        p += 360.0f;
    if (p > PITCH_HIGHEST || p < 180.0f)
        p = PITCH_HIGHEST; // at or above the horizon
    else if (p < PITCH_LOWEST)
        p = PITCH_LOWEST;
    fPitch = p;
}

void SFlowCamera::Place()
{
    // The same angles, bit for bit, give the same axes: those worked out last are taken again.
    if (!turn.bValid || std::bit_cast<std::uint32_t>(turn.fYaw) != std::bit_cast<std::uint32_t>(fYaw) ||
        std::bit_cast<std::uint32_t>(turn.fPitch) != std::bit_cast<std::uint32_t>(fPitch))
        turn = Turn(fYaw, fPitch);
    vDirection = turn.vDirection;
    vPosition = vLookAt - turn.vDirection * fDistance - turn.vSide * fShift1;
    vPosition.y = std::max(vPosition.y, SCENE_BED_HEIGHT + fShift2);
    vUp = turn.vUp;
}

SFlowCamera::STurn SFlowCamera::Turn(float fYawDeg, float fPitchDeg)
{
    const CVector3 forward(0.0f, 0.0f, 1.0f);
    CVector3 f;
    Vec3RotateAxis(&f, &forward, &VERTICAL, (fYawDeg + 180.0f) * DEGREE);
    STurn axes{true, fYawDeg, fPitchDeg, CVector3(), f.Cross(VERTICAL), CVector3()};
    Vec3RotateAxis(&axes.vDirection, &f, &axes.vSide, fPitchDeg * DEGREE);
    // The camera's own up: perpendicular to the view, in the vertical plane through it.
    axes.vUp = axes.vSide.Cross(axes.vDirection).GetNormalized();
    if (axes.vUp.y < 0.0f)
        axes.vUp = axes.vUp * -1.0f;
    return axes;
}

bool IntersectHorizontalPlane(const CVector3& vFrom, const CVector3& vDir, float fHeight, CVector3& vHit)
{
    if (std::fabs(vDir.y) < 1e-9f)
        return false;
    const float t = (fHeight - vFrom.y) / vDir.y;
    vHit = vFrom + vDir * t;
    return true;
}
