/*
 * Simulates and draws a fixed pool of particles, with time measured in milliseconds. Update works
 * out the time since its last call, steps every live particle, then emits as many particles as the
 * rate owes into free slots. At emission, each particle gets per-millisecond rates for colour,
 * alpha, size and gravity, chosen so that these reach the system's end values when its life runs
 * out. Render draws each live particle as a textured quad facing the camera, blended additively.
 * The A, B and C subclasses only change the starting parameters.
 */
#include "render/ParticleSystem.h"

#include "foundation/Matrix.h"
#include "platform/dx/Device.h"
#include "platform/win32/CrtRandom.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
/// The point every particle is faintly pulled towards, and the pull per ms.
const CVector3 ATTRACTOR(0.0f, 30.0f, 6.0f);
// The pull grows with distance: at 30 units from the attractor, it adds 30 × 3e-7 = 9e-6 to the
// velocity each ms.
constexpr float ATTRACTION = 3.0e-7f;
// Scales only the end gravity. The start gravity is used as given.
constexpr float GRAVITY_UNIT = 9.8f;
constexpr float PI = 3.14159f;
constexpr float DEGREE = 0.01745f;

/// A random factor in [-1, 1], the difference of two draws.
float Spread() { return static_cast<float>(CrtRand() - CrtRand()) / 32767.0f; }

// Base plus or minus the spread, clamped: base 1000 with spread 700 gives a value in [300, 1700].
float Randomised(float fBase, float fSpread, float fLow, float fHigh)
{
    return std::clamp(fBase + Spread() * fSpread, fLow, fHigh);
}

CVector3 Add(const CVector3& a, const CVector3& b, float s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }

// Truncates instead of rounding, so 0.999 gives 254.
DWORD ColourByte(float f) { return static_cast<DWORD>(std::clamp(f, 0.0f, 1.0f) * 255.0f); }
} // namespace

void StepParticle(SParticle& p, float dt)
{
    if (p.IsFree())
        return;
    // A particle that would reach its life this step is freed without moving: age 950, life 1000
    // and dt 60 free it.
    if (p.fAge + dt >= p.fLife)
    {
        p.fAge = -1.0f;
        return;
    }
    p.fAge += dt;
    p.vPrevious = p.vPosition;
    // The position moves by the old velocity, and the velocity by the old gravity. The pull is
    // then taken from the new position.
    p.vPosition = Add(p.vPosition, p.vVelocity, dt);
    p.vVelocity = Add(p.vVelocity, p.vGravity, dt);
    const CVector3 pull(ATTRACTOR.x - p.vPosition.x, ATTRACTOR.y - p.vPosition.y, ATTRACTOR.z - p.vPosition.z);
    p.vVelocity = Add(p.vVelocity, pull, ATTRACTION * dt);
    for (std::size_t k = 0; k < 3; ++k)
        p.colour[k] += p.colourChange[k] * dt;
    p.fAlpha += p.fAlphaChange * dt;
    p.fSize += p.fSizeChange * dt;
    p.vGravity = Add(p.vGravity, p.vGravityChange, dt);
}

CVector3 ViewEye(const D3DMATRIX& view)
{
    // The eye is where the view's translation takes the origin back: -t times the rotation's transpose.
    const auto axis = [&](int c)
    { return -(view.m[3][0] * view.m[c][0] + view.m[3][1] * view.m[c][1] + view.m[3][2] * view.m[c][2]); };
    return CVector3(axis(0), axis(1), axis(2));
}

// Worked example: at distance 10 with size 2, the centre moves 2 units towards the eye and the
// size shrinks to 2 × 0.8 = 1.6. A distance that is not a number also fails the test.
SPuffFront PuffFront(const CVector3& vCentre, float fSize, const CVector3& vEye)
{
    const CVector3 vToEye = vEye - vCentre;
    const auto fDistance = static_cast<float>(vToEye.Length());
    // A puff that holds the eye is drawn where it is.
    if (!(fDistance > fSize))
        return {vCentre, fSize};
    // Moved towards the eye by its size and shrunk by as much as the nearer distance enlarges it.
    const float fNearer = (fDistance - fSize) / fDistance;
    return {vCentre + vToEye * (fSize / fDistance), fSize * fNearer};
}

D3DMATRIX BillboardMatrix(const D3DMATRIX& view, const CVector3& vPosition)
{
    // The view's rotation is orthonormal: its inverse is its transpose.
    D3DMATRIX m;
    // The rotation is copied transposed and the translation is set to vPosition, so the quad's
    // local x-y plane faces the viewer, centred on the particle.
    MatrixSetIdentity(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = view.m[c][r];
    m.m[3][0] = vPosition.x;
    m.m[3][1] = vPosition.y;
    m.m[3][2] = vPosition.z;
    return m;
}

// The count is clamped to [0, PARTICLE_MAX_COUNT], and the pool is sized once here; emission never
// grows it.
CParticleSystem::CParticleSystem(int nCount, std::string strTexture)
    : m_nMaxParticles(std::clamp(nCount, 0, PARTICLE_MAX_COUNT)),
      m_particles(static_cast<std::size_t>(m_nMaxParticles)), m_strTexture(std::move(strTexture))
{
}

void CParticleSystem::EmitOne(SParticle& p)
{
    p.fAge = 0.0f;
    // Life is at least 0.1, so the divisions below never divide by zero.
    p.fLife = Randomised(m_fLife, m_fLifeSpread, 0.1f, 10000.0f);
    for (std::size_t k = 0; k < 3; ++k)
    {
        p.colour[k] = Randomised(m_startColour[k], m_colourSpread[k], 0.0f, 1.0f);
        p.colourChange[k] = (m_endColour[k] - p.colour[k]) / p.fLife;
    }
    p.fColourExtra = 1.0f;
    p.fAlpha = Randomised(m_fStartAlpha, m_fAlphaSpread, 0.0f, 1.0f);
    p.fAlphaChange = (m_fEndAlpha - p.fAlpha) / p.fLife;
    p.fSize = Randomised(m_fStartSize, m_fSizeSpread, 0.5f, 10.0f);
    p.fSizeChange = (m_fEndSize - p.fSize) / p.fLife;
    const auto gravity = [](float f) { return std::clamp(f * Spread(), -5.0f, 5.0f); };
    // Each start gravity component is a random share of the given value, in either direction,
    // clamped to ±5.
    p.vGravity = CVector3(gravity(m_vStartGravity.x), gravity(m_vStartGravity.y), gravity(m_vStartGravity.z));
    p.vGravityChange = CVector3((m_vEndGravity.x * GRAVITY_UNIT - p.vGravity.x) / p.fLife,
                                (m_vEndGravity.y * GRAVITY_UNIT - p.vGravity.y) / p.fLife,
                                (m_vEndGravity.z * GRAVITY_UNIT - p.vGravity.z) / p.fLife);
    // A point along the emitter's last move.
    const CVector3 move(m_vLocation.x - m_vPrevLocation.x, m_vLocation.y - m_vPrevLocation.y,
                        m_vLocation.z - m_vPrevLocation.z);
    // The factor lies in [-1, 1], so the start lies anywhere from one move behind the previous
    // location up to the current one.
    p.vPosition = Add(m_vPrevLocation, move, Spread());
    p.vPrevious = m_vLocation;
    // Yaw covers a full turn, and pitch lies within plus or minus m_fSpreadAngle degrees. Speed is
    // clamped to [0, m_fMaxSpeed].
    const float fYaw = Spread() * PI * 2.0f;
    const float fPitch = Spread() * m_fSpreadAngle * PI / 180.0f;
    const float fSpeed = Randomised(m_fSpeed, m_fSpeedSpread, 0.0f, m_fMaxSpeed);
    p.vVelocity = CVector3(std::sin(fYaw) * std::cos(fPitch) * fSpeed, std::sin(fPitch) * fSpeed,
                           std::cos(fYaw) * std::cos(fPitch) * fSpeed);
    ++m_nLive;
}

int CParticleSystem::Update(DWORD time)
{
    // The first call only records the time, so the first step never uses a time gap measured from
    // zero.
    if (!m_bTimed)
    {
        m_bTimed = true;
        m_dwLastTime = time;
        return 1;
    }
    // The subtraction is done on unsigned values, so the gap stays right when the millisecond
    // counter wraps.
    const float dt = static_cast<float>(time - m_dwLastTime);
    m_dwLastTime = time;
    if (m_bCircling)
    {
        // Each angle goes back to 0 once it would pass 359 degrees.
        m_fAngle1 = m_fAngle1 + dt * 50.0f > 359.0f ? 0.0f : m_fAngle1 + dt * 50.0f;
        m_fAngle2 = m_fAngle2 + dt * 30.0f > 359.0f ? 0.0f : m_fAngle2 + dt * 30.0f;
        m_vLocation = CVector3(std::sin(m_fAngle1 * DEGREE) * 30.0f, std::cos(m_fAngle2 * DEGREE) * 30.0f + 50.0f,
                               std::cos(m_fAngle1 * DEGREE) * 30.0f);
    }
    // Recounted from the pool, so particles freed this step are no longer counted.
    m_nLive = 0;
    for (SParticle& p : m_particles)
    {
        StepParticle(p, dt);
        m_nLive += p.IsFree() ? 0 : 1;
    }
    // Worked example: a rate of 30 per second over 50 ms owes 1.5, so 1 particle is emitted and
    // 0.5 is kept. The next 50 ms owe 2.0 and emit 2.
    const float fOwed = static_cast<float>(m_nRate) * dt / 1000.0f + m_fOwed;
    const int nOwed = static_cast<int>(fOwed);
    // Only the fraction is kept, emitting or not, so switching emission on brings no burst.
    m_fOwed = fOwed - static_cast<float>(nOwed);
    if (m_bEmitting)
        EmitFree(nOwed);
    // Set after emission so that the next frame's emissions spread along that frame's move.
    m_vPrevLocation = m_vLocation;
    return 1;
}

// Fills the first free slots in pool order. It returns fewer than asked for when the pool runs out
// of free slots.
int CParticleSystem::EmitFree(int nCount)
{
    int nPlaced = 0;
    for (SParticle& p : m_particles)
    {
        if (nPlaced >= nCount)
            break;
        if (p.IsFree())
        {
            EmitOne(p);
            ++nPlaced;
        }
    }
    return nPlaced;
}

int CParticleSystem::Emit(int nCount, DWORD time)
{
    // Resets the clock, so the next Update measures from this emission.
    m_dwLastTime = time;
    m_bTimed = true;
    return EmitFree(nCount) == nCount ? 1 : 0;
}

void CParticleSystem::Render(CDirect3DDevice& device, const D3DMATRIX& view) const
{
    // Added to what is there, weighed by alpha: the texture holds the sprite's shape in its alpha and
    // each particle fades by its own; unweighed, every particle would be a square that never fades.
    device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    // Depth writes are turned off so that overlapping particles do not cut each other out. They
    // are turned back on at the end.
    device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    device.SetTexture(0, GetTexture(m_strTexture.c_str()));
    // Corner order forms a triangle strip. Corner (-1, 1) maps to texture (0, 0), the texture's
    // top-left.
    static constexpr std::array<std::pair<float, float>, 4> CORNERS = {{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
    std::array<D3DLVERTEX, 4> quad{};
    const CVector3 vEye = ViewEye(view);
    for (const SParticle& p : m_particles)
    {
        if (p.IsFree())
            continue;
        // ARGB: alpha in the top byte, then red, green and blue.
        const D3DCOLOR colour = ColourByte(p.fAlpha) << 24 | ColourByte(p.colour[0]) << 16 |
                                ColourByte(p.colour[1]) << 8 | ColourByte(p.colour[2]);
        const SPuffFront front = PuffFront(p.vPosition, p.fSize * m_fScale, vEye);
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto [cx, cy] = CORNERS[k];
            quad[k].x = cx * front.fSize;
            quad[k].y = cy * front.fSize;
            quad[k].z = 0.0f;
            quad[k].color = colour;
            quad[k].tu = (cx + 1.0f) / 2.0f;
            quad[k].tv = (1.0f - cy) / 2.0f;
        }
        const D3DMATRIX world = BillboardMatrix(view, front.vCentre);
        device.SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        device.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
    }
    // The texture and the world transform are reset so that later drawing does not inherit the
    // last particle's.
    device.SetTexture(0, nullptr);
    device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    D3DMATRIX identity;
    MatrixSetIdentity(identity);
    device.SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
}

void CParticleSystem::MoveTo(float x, float y, float z)
{
    // The old location becomes the previous one, so the next emission spreads along this move.
    m_vPrevLocation = m_vLocation;
    m_vLocation = CVector3(x, y, z);
}

// Orange particles fading to red, emitted at 30 per second with a life of 1000 ± 700 ms.
CParticleSystemA::CParticleSystemA(int nCount, std::string strTexture) : CParticleSystem(nCount, std::move(strTexture))
{
    m_nRate = 30;
    m_startColour = {1.0f, 0.4862f, 0.2588f};
    m_endColour = {1.0f, 0.0f, 0.0f};
    m_fStartAlpha = 1.0f;
    m_fLife = 1000.0f;
    m_fLifeSpread = 700.0f;
    m_fStartSize = 1.2f;
    m_fSizeSpread = 1.0f;
    m_fEndSize = 0.8f;
}

CParticleSystemB::CParticleSystemB(int nRate, int nCount, std::string strTexture)
    : CParticleSystem(nCount, std::move(strTexture))
{
    // Random start colours that drift to white, with a 180 degree pitch spread that sends
    // particles in every direction.
    m_nRate = nRate;
    m_nModeFlag = 1;
    m_colourSpread = {1.0f, 1.0f, 1.0f};
    m_endColour = {1.0f, 1.0f, 1.0f};
    m_fStartAlpha = 0.5f;
    m_fAlphaSpread = 0.33f;
    m_fEndAlpha = 1.0f;
    m_fSpeed = 0.0055f;
    m_fSpeedSpread = 0.0025f;
    m_fLife = 3000.0f;
    m_fLifeSpread = 750.0f;
    m_fStartSize = 1.0f;
    m_fSizeSpread = 1.0f;
    m_fEndSize = 2.0f;
    m_fSpreadAngle = 180.0f;
}

CParticleSystemC::CParticleSystemC(int nCount, std::string strTexture) : CParticleSystem(nCount, std::move(strTexture))
{
    // Dim grey particles that start at size 0 or a little more and grow to 0.75.
    m_nModeFlag = 1;
    m_startColour = {0.1f, 0.1f, 0.1f};
    m_colourSpread = {0.01f, 0.01f, 0.01f};
    m_fStartAlpha = 0.05f;
    m_fSpeed = 0.001f;
    m_fSpeedSpread = 0.0005f;
    m_fLife = 3000.0f;
    m_fStartSize = 0.0f;
    m_fSizeSpread = 0.2f;
    m_fEndSize = 0.75f;
    m_fSpreadAngle = 180.0f;
}
