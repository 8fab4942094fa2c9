/*
 * Memory-backed DirectDraw surfaces whose pixels live in one byte vector with tightly packed rows.
 * Lock and GetDC hand those pixels out and mark the surface locked; Unlock and ReleaseDC clear the
 * lock, count the change and show it on the output. Blt validates and clips rectangles, then
 * CopyRect chooses a row copy, a SIMD keyed copy, or a per-pixel nearest-pixel path that converts
 * through 0x00RRGGBB. Lock, GetDC, blits, fills, flips and pixel reads first finish drawing queued
 * by another party. Each change bumps m_nChangeCount, which GetTexels32 compares to decide when to
 * convert again.
 */
#include "platform/dx/Surface.h"

#include "platform/dx/WorkerPool.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <utility>

namespace
{
/// Largest side a surface may have; keeps every byte offset inside 32 bits.
constexpr DWORD MAX_SURFACE_SIDE = 16384;

// Stands in for a null rectangle argument: the whole surface.
RECT FullRect(const CDirectDrawSurface& s)
{
    return RECT{0, 0, static_cast<LONG>(s.GetWidth()), static_cast<LONG>(s.GetHeight())};
}

// Zero or negative width or height counts as empty, so {5, 0, 5, 10} is empty.
bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
/// Fills nBytes from p with a pattern that repeats every 4 bytes, 16 bytes a store: the compiler leaves a typed
/// fill of the clear's pixels one store a pixel.
void FillPattern(BYTE* p, size_t nBytes, DWORD dwPattern)
{
    // The register holds the 4-byte pattern four times, so the pattern repeats from p; callers
    // must start p on a pixel boundary.
    const __m128i v = _mm_set1_epi32(static_cast<int>(dwPattern));
    size_t i = 0;
    // For nBytes 38 this makes two 16-byte stores, leaving i at 32.
    for (; i + sizeof(v) <= nBytes; i += sizeof(v))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    // The tail, 0 to 15 bytes, is copied from the same register's bytes, so it continues the
    // pattern; in the example above 6 bytes are copied.
    alignas(16) BYTE aTail[sizeof(v)];
    _mm_store_si128(reinterpret_cast<__m128i*>(aTail), v);
    std::memcpy(p + i, aTail, nBytes - i);
}
} // namespace

// A bit count of 16 gets 5-6-5 masks and any other count gets 8-8-8 masks, with no alpha flag set.
DDPIXELFORMAT MakeRgbPixelFormat(DWORD dwBits)
{
    DDPIXELFORMAT ddpf;
    ddpf.dwSize = DDPIXELFORMAT_SIZE;
    ddpf.dwFlags = DDPF_RGB;
    ddpf.dwRGBBitCount = dwBits;
    if (dwBits == 16)
    {
        ddpf.dwRBitMask = 0xF800;
        ddpf.dwGBitMask = 0x07E0;
        ddpf.dwBBitMask = 0x001F;
    }
    else
    {
        ddpf.dwRBitMask = 0xFF0000;
        ddpf.dwGBitMask = 0x00FF00;
        ddpf.dwBBitMask = 0x0000FF;
    }
    return ddpf;
}

// 8-8-8-8 with alpha in the top byte; the non-zero alpha mask makes MakePixelFormat add
// DDPF_ALPHAPIXELS.
DDPIXELFORMAT MakeArgbPixelFormat() { return MakePixelFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); }

DDPIXELFORMAT MakePixelFormat(DWORD dwBits, DWORD dwRMask, DWORD dwGMask, DWORD dwBMask, DWORD dwAMask)
{
    DDPIXELFORMAT ddpf;
    ddpf.dwSize = DDPIXELFORMAT_SIZE;
    ddpf.dwFlags = DDPF_RGB | (dwAMask ? DDPF_ALPHAPIXELS : 0);
    ddpf.dwRGBBitCount = dwBits;
    ddpf.dwRBitMask = dwRMask;
    ddpf.dwGBitMask = dwGMask;
    ddpf.dwBBitMask = dwBMask;
    ddpf.dwRGBAlphaBitMask = dwAMask;
    return ddpf;
}

DDPIXELFORMAT MakeZBufferPixelFormat(DWORD dwBits)
{
    DDPIXELFORMAT ddpf;
    ddpf.dwSize = DDPIXELFORMAT_SIZE;
    ddpf.dwFlags = DDPF_ZBUFFER;
    ddpf.dwRGBBitCount = dwBits;
    // The depth mask has the low dwBits bits set, so 16 gives 0xFFFF and 24 gives 0xFFFFFF. Counts
    // of 32 or more take the constant, because shifting a 32-bit 1 by 32 is undefined.
    ddpf.dwRBitMask = dwBits >= 32 ? 0xFFFFFFFF : ((1u << dwBits) - 1);
    return ddpf;
}

SurfacePtr CDirectDrawSurface::Create(DWORD dwWidth, DWORD dwHeight, const DDPIXELFORMAT& ddpf, DWORD dwCaps)
{
    const DWORD dwBits = ddpf.dwRGBBitCount;
    // Sides of at most 16384 keep the largest store, 16384 × 16384 × 4 bytes = 2^30, within a LONG
    // pitch and 32-bit offsets.
    if (dwWidth == 0 || dwHeight == 0 || dwWidth > MAX_SURFACE_SIDE || dwHeight > MAX_SURFACE_SIDE ||
        !CPixelLayout::IsSupported(ddpf))
        return nullptr;
    SurfacePtr p(new CDirectDrawSurface());
    // A depth buffer gets no layout; m_layout stays default and RawToXrgb passes its values
    // through.
    if (!(ddpf.dwFlags & DDPF_ZBUFFER))
        CPixelLayout::Describe(ddpf, &p->m_layout);
    p->m_dwWidth = dwWidth;
    p->m_dwHeight = dwHeight;
    p->m_dwCaps = dwCaps;
    p->m_ddpf = ddpf;
    p->m_ddpf.dwSize = DDPIXELFORMAT_SIZE;
    // Rows have no padding: a 640-wide 16-bit surface has a pitch of 1280.
    p->m_lPitch = static_cast<LONG>(dwWidth * (dwBits / 8));
    // New surfaces start with every byte zero.
    p->m_aBytes.assign(static_cast<size_t>(p->m_lPitch) * dwHeight, 0);
    return p;
}

// ---------------------------------------------------------------------------------------------------------------------
// Lock and description
// ---------------------------------------------------------------------------------------------------------------------

HRESULT CDirectDrawSurface::Lock(const RECT* pRect, DDSURFACEDESC2* pDesc, DWORD /*dwFlags*/, void* /*hEvent*/)
{
    if (pDesc == nullptr)
        return DDERR_INVALIDPARAMS;
    if (m_bLost)
        return DDERR_SURFACELOST;
    if (m_bLocked)
        return DDERR_SURFACEBUSY;
    // Queued drawing must land before the caller sees or edits the pixels.
    FinishPendingDrawing();
    RECT rc = pRect ? *pRect : FullRect(*this);
    // Lock does not clip: a rectangle reaching outside the surface, or an empty one, fails.
    if (rc.left < 0 || rc.top < 0 || rc.right > static_cast<LONG>(m_dwWidth) ||
        rc.bottom > static_cast<LONG>(m_dwHeight) || IsEmpty(rc))
        return DDERR_INVALIDRECT;
    GetSurfaceDesc(pDesc);
    // The pointer is to the rectangle's top-left pixel, but lPitch stays the whole surface's. On a
    // 640-wide 32-bit surface, {10, 2, …} gives 2 × 2560 + 10 × 4 = 5160.
    pDesc->lpSurface = m_aBytes.data() + static_cast<size_t>(rc.top) * m_lPitch +
                       static_cast<size_t>(rc.left) * (m_ddpf.dwRGBBitCount / 8);
    // While set, Lock, GetDC, Blt and ColorFill refuse with DDERR_SURFACEBUSY.
    m_bLocked = true;
    return DD_OK;
}

HRESULT CDirectDrawSurface::Unlock(const RECT* /*pRect*/)
{
    if (!m_bLocked)
        return DDERR_NOTLOCKED;
    m_bLocked = false;
    // Not a present: the output may replace a frame still waiting with this one.
    Changed();
    return DD_OK;
}

HRESULT CDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* pDesc) const
{
    if (pDesc == nullptr)
        return DDERR_INVALIDPARAMS;
    *pDesc = DDSURFACEDESC2{};
    pDesc->dwSize = DDSURFACEDESC2_SIZE;
    pDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    pDesc->dwWidth = m_dwWidth;
    pDesc->dwHeight = m_dwHeight;
    pDesc->lPitch = m_lPitch;
    pDesc->ddpfPixelFormat = m_ddpf;
    pDesc->ddsCaps.dwCaps = m_dwCaps;
    // The source key is reported only while one is set.
    if (m_bHasSrcKey)
    {
        pDesc->dwFlags |= DDSD_CKSRCBLT;
        pDesc->ddckCKSrcBlt = m_ckSrc;
    }
    return DD_OK;
}

CDirectDrawSurface::~CDirectDrawSurface()
{
    if (m_hDC != nullptr)
        DeleteDC(m_hDC);
}

HRESULT CDirectDrawSurface::GetDC(HDC* phDC)
{
    if (phDC == nullptr)
        return DDERR_INVALIDPARAMS;
    *phDC = nullptr;
    if (m_bLost)
        return DDERR_SURFACELOST;
    if (m_bLocked)
        return DDERR_SURFACEBUSY;
    // GDI draws on 8-8-8 and 5-6-5 pixels; other layouts (1-5-5-5, 4-4-4-4 textures) have no context.
    const DWORD dwBits = m_ddpf.dwRGBBitCount;
    const bool bXrgb =
        dwBits == 32 && m_ddpf.dwRBitMask == 0xFF0000 && m_ddpf.dwGBitMask == 0xFF00 && m_ddpf.dwBBitMask == 0xFF;
    const bool b565 =
        dwBits == 16 && m_ddpf.dwRBitMask == 0xF800 && m_ddpf.dwGBitMask == 0x07E0 && m_ddpf.dwBBitMask == 0x001F;
    // Only the two layouts that CreatePixelsDC is given a format for can get a context.
    if ((m_ddpf.dwFlags & DDPF_RGB) == 0 || (!bXrgb && !b565))
        return DDERR_CANTCREATEDC;
    FinishPendingDrawing();
    const SGdiPixels pixels{m_aBytes.data(), static_cast<LONG>(m_dwWidth), static_cast<LONG>(m_dwHeight), m_lPitch,
                            dwBits == 32 ? EGdiPixelFormat::Xrgb32 : EGdiPixelFormat::Rgb565};
    m_hDC = CreatePixelsDC(pixels);
    if (m_hDC == nullptr)
        return DDERR_CANTCREATEDC;
    // The DC writes straight into m_aBytes, so the surface stays locked until ReleaseDC.
    m_bLocked = true;
    *phDC = m_hDC;
    return DD_OK;
}

HRESULT CDirectDrawSurface::ReleaseDC(HDC hDC)
{
    // Only the context this surface handed out is accepted.
    if (hDC == nullptr || hDC != m_hDC)
        return DDERR_NODC;
    DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_bLocked = false;
    // GDI drawing counts as a change and is shown like an Unlock.
    Changed();
    return DD_OK;
}

HRESULT CDirectDrawSurface::Restore()
{
    // Only the flag is cleared; the pixels are kept as they were.
    m_bLost = false;
    return DD_OK;
}

void CDirectDrawSurface::SetPendingDrawing(IPendingDrawing* pDrawing)
{
    // Naming the same party again does not finish its drawing; a different party's drawing is
    // finished before it is replaced.
    if (m_pPending != pDrawing)
        FinishPendingDrawing();
    m_pPending = pDrawing;
}

// Const so that const readers such as GetPixelXrgb can finish drawing; m_pPending is mutable for
// this.
void CDirectDrawSurface::FinishPendingDrawing() const
{
    // Cleared before the call: the drawing ends its claim on every surface it holds, this one included.
    if (IPendingDrawing* p = std::exchange(m_pPending, nullptr))
        p->FinishDrawing();
}

void CDirectDrawSurface::Changed(bool bPresent)
{
    // The new count invalidates GetTexels32's converted copy.
    ++m_nChangeCount;
    if (m_pOutput != nullptr)
        m_pOutput->Show(*this, bPresent);
}

// ---------------------------------------------------------------------------------------------------------------------
// Pixel access and conversion
// ---------------------------------------------------------------------------------------------------------------------

DWORD CDirectDrawSurface::ReadRaw(DWORD x, DWORD y) const
{
    // No bounds check is made here; callers clip first. memcpy reads the pixel without an
    // alignment or aliasing concern.
    const BYTE* p = m_aBytes.data() + static_cast<size_t>(y) * m_lPitch;
    // Only 16-bit surfaces read 2 bytes; every other format reads 4.
    if (m_ddpf.dwRGBBitCount == 16)
    {
        WORD w;
        std::memcpy(&w, p + x * 2, 2);
        return w;
    }
    DWORD d;
    std::memcpy(&d, p + x * 4, 4);
    return d;
}

void CDirectDrawSurface::WriteRaw(DWORD x, DWORD y, DWORD dwValue)
{
    BYTE* p = m_aBytes.data() + static_cast<size_t>(y) * m_lPitch;
    if (m_ddpf.dwRGBBitCount == 16)
    {
        // Only the low 16 bits of the value are stored.
        const WORD w = static_cast<WORD>(dwValue);
        std::memcpy(p + x * 2, &w, 2);
    }
    else
        std::memcpy(p + x * 4, &dwValue, 4);
}

DWORD CDirectDrawSurface::RawToXrgb(DWORD dwRaw) const
{
    // Depth values pass through unchanged; colour values go through the layout, and the alpha byte
    // is dropped.
    if (m_ddpf.dwFlags & DDPF_ZBUFFER)
        return dwRaw;
    return m_layout.ToArgb(dwRaw) & 0x00FFFFFF;
}

DWORD CDirectDrawSurface::XrgbToRaw(DWORD dwXrgb) const
{
    // A surface with an alpha channel keeps it opaque when written from a colour without one.
    return m_layout.FromArgb(dwXrgb | 0xFF000000);
}

DWORD CDirectDrawSurface::GetPixelXrgb(DWORD x, DWORD y) const
{
    // Out of range reads as 0, the same as a black pixel.
    if (x >= m_dwWidth || y >= m_dwHeight)
        return 0;
    FinishPendingDrawing();
    return RawToXrgb(ReadRaw(x, y));
}

const DWORD* CDirectDrawSurface::GetTexels32()
{
    // 32-bit 8-8-8 pixels are returned as they are, with no copy.
    if (m_layout.IsXrgb8888())
        return reinterpret_cast<const DWORD*>(m_aBytes.data());
    // Converts again when the surface changed since the last conversion. The initial version of
    // ~0u together with the empty check forces a conversion on the first call.
    if (m_nTexelsVersion != m_nChangeCount || m_aTexels32.empty())
    {
        // The copy is packed at dwWidth texels a row, whatever the pitch.
        m_aTexels32.resize(static_cast<size_t>(m_dwWidth) * m_dwHeight);
        const CRowDecoder decoder(m_layout);
        for (DWORD y = 0; y < m_dwHeight; ++y)
            decoder.Row(m_aBytes.data() + static_cast<size_t>(y) * m_lPitch,
                        m_aTexels32.data() + static_cast<size_t>(y) * m_dwWidth, static_cast<int>(m_dwWidth));
        m_nTexelsVersion = m_nChangeCount;
    }
    return m_aTexels32.data();
}

// ---------------------------------------------------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------------------------------------------------

bool CDirectDrawSurface::ClipToSurface(RECT& rc) const
{
    // Intersects rc with the surface, and writes the result back even when it is empty. For
    // example, {-5, -5, 10, 10} on an 8 × 8 surface becomes {0, 0, 8, 8}.
    rc.left = std::max<LONG>(rc.left, 0);
    rc.top = std::max<LONG>(rc.top, 0);
    rc.right = std::min<LONG>(rc.right, static_cast<LONG>(m_dwWidth));
    rc.bottom = std::min<LONG>(rc.bottom, static_cast<LONG>(m_dwHeight));
    return !IsEmpty(rc);
}

bool CDirectDrawSurface::IsKeyed(DWORD dwXrgb) const
{
    // The key holds raw pixels of this surface's format, so both bounds are turned into 0x00RRGGBB
    // before bytes are compared.
    const DWORD lo = RawToXrgb(m_ckSrc.dwColorSpaceLowValue);
    const DWORD hi = RawToXrgb(m_ckSrc.dwColorSpaceHighValue);
    // Blue, green and red must each lie within [low, high]. With low and high both 0xFF00FF,
    // 0xFF00FF is keyed but 0xFE00FF is not.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const DWORD c = (dwXrgb >> shift) & 0xFF;
        if (c < ((lo >> shift) & 0xFF) || c > ((hi >> shift) & 0xFF))
            return false;
    }
    return true;
}

void CDirectDrawSurface::FillRows(const RECT& rc, LONG nTop, LONG nBottom, DWORD dwRaw)
{
    // Clears run every frame over the whole target: fill rows in wide stores rather than pixel by pixel.
    const bool b16 = m_ddpf.dwRGBBitCount == 16;
    const size_t nPixelBytes = b16 ? 2 : 4;
    // A 16-bit value is doubled into both halves: 0xF800 × 0x10001 = 0xF800F800, so any
    // 2-byte-aligned start fits the pattern.
    const DWORD dwPattern = b16 ? (dwRaw & 0xFFFF) * 0x10001u : dwRaw;
    const size_t nBytes = static_cast<size_t>(rc.right - rc.left) * nPixelBytes;
    // The band is clamped to rc, so a band that runs past rc.bottom stops there, and one starting
    // below it writes nothing.
    for (LONG y = std::max(rc.top, nTop); y < std::min(rc.bottom, nBottom); ++y)
        FillPattern(m_aBytes.data() + static_cast<size_t>(y) * m_lPitch + static_cast<size_t>(rc.left) * nPixelBytes,
                    nBytes, dwPattern);
}

HRESULT CDirectDrawSurface::ColorFill(const RECT* pRect, DWORD dwRaw, CWorkerPool* pPool)
{
    // Rows per job, and the least area worth waking the threads for.
    constexpr LONG BAND_ROWS = 16;
    constexpr LONG MIN_PARALLEL_PIXELS = 65536;
    if (m_bLost)
        return DDERR_SURFACELOST;
    if (m_bLocked)
        return DDERR_SURFACEBUSY;
    FinishPendingDrawing();
    RECT rc = pRect ? *pRect : FullRect(*this);
    if (ClipToSurface(rc))
    {
        const LONG nRows = rc.bottom - rc.top;
        // Below 65536 pixels (256 × 255 is 65280), or without a pool, the fill runs on this
        // thread.
        if (pPool == nullptr || nRows * (rc.right - rc.left) < MIN_PARALLEL_PIXELS)
            FillRows(rc, rc.top, rc.bottom, dwRaw);
        else
            pPool->Run(static_cast<int>((nRows + BAND_ROWS - 1) / BAND_ROWS),
                       [&](int i)
                       {
                           const LONG nTop = rc.top + i * BAND_ROWS;
                           FillRows(rc, nTop, nTop + BAND_ROWS, dwRaw);
                       });
    }
    // Counted and shown even when clipping left nothing to fill.
    Changed();
    return DD_OK;
}

HRESULT CDirectDrawSurface::PrepareDeferredFill(RECT& rc)
{
    if (m_bLost)
        return DDERR_SURFACELOST;
    if (m_bLocked)
        return DDERR_SURFACEBUSY;
    // An empty rectangle makes the later FillRows write nothing.
    if (!ClipToSurface(rc))
        rc = RECT{0, 0, 0, 0};
    // The change is counted now, before the fill happens and without a call to the output; pending
    // drawing is not finished here.
    ++m_nChangeCount;
    return DD_OK;
}

void CDirectDrawSurface::CopyKeyed32(const RECT& rcDest, const CDirectDrawSurface& src, const RECT& rcSrc)
{
    // The overlays of every frame (widgets, panels) come this way: the key's channel bounds are
    // taken once and each row is walked four pixels at a time, the rest as words.
    const DWORD lo = src.RawToXrgb(src.m_ckSrc.dwColorSpaceLowValue);
    // Both bounds are converted once for all rows.
    const DWORD hi = src.RawToXrgb(src.m_ckSrc.dwColorSpaceHighValue);
    const auto inside = [lo, hi](DWORD c, int nShift)
    {
        const DWORD v = (c >> nShift) & 0xFF;
        return v >= ((lo >> nShift) & 0xFF) && v <= ((hi >> nShift) & 0xFF);
    };
    // A channel byte lies in the key's range when neither saturated difference, low - v nor v - high, is above
    // zero; a pixel is keyed when its blue, green and red bytes all do (the top byte is no channel).
    const __m128i vLo = _mm_set1_epi32(static_cast<int>(lo)), vHi = _mm_set1_epi32(static_cast<int>(hi));
    const __m128i vChannels = _mm_set1_epi32(0x00FFFFFF);
    const auto keyedFour = [&](__m128i c)
    {
        // For each byte, low − v saturates to 0 when v ≥ low, and v − high saturates to 0 when v ≤
        // high, so the OR is 0 exactly when the byte is in range.
        const __m128i out = _mm_or_si128(_mm_subs_epu8(vLo, c), _mm_subs_epu8(c, vHi));
        // Each 32-bit lane becomes all ones for a keyed pixel. With bounds 0x00FF00FF, the pixel
        // 0xFFFF00FF is keyed, because its top byte is masked off.
        return _mm_cmpeq_epi32(_mm_and_si128(out, vChannels), _mm_setzero_si128());
    };
    const LONG dw = rcDest.right - rcDest.left;
    for (LONG y = 0; y < rcDest.bottom - rcDest.top; ++y)
    {
        const auto* pFrom =
            reinterpret_cast<const DWORD*>(src.m_aBytes.data() + static_cast<size_t>(rcSrc.top + y) * src.m_lPitch) +
            rcSrc.left;
        auto* pTo =
            reinterpret_cast<DWORD*>(m_aBytes.data() + static_cast<size_t>(rcDest.top + y) * m_lPitch) + rcDest.left;
        LONG x = 0;
        for (; x + 4 <= dw; x += 4)
        {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFrom + x));
            const __m128i keyed = keyedFour(c);
            // One bit per pixel: 0xF means all four are keyed and nothing is stored, and 0 means
            // none are keyed and a plain store is made.
            const int nKeyed = _mm_movemask_ps(_mm_castsi128_ps(keyed));
            if (nKeyed == 0xF)
                continue;
            auto* pFour = reinterpret_cast<__m128i*>(pTo + x);
            // Keyed pixels keep what is there; the surfaces are two, so the rows do not overlap.
            _mm_storeu_si128(pFour, nKeyed == 0 ? c
                                                : _mm_or_si128(_mm_and_si128(keyed, _mm_loadu_si128(pFour)),
                                                               _mm_andnot_si128(keyed, c)));
        }
        // The 0 to 3 pixels left over use the same per-channel test one at a time.
        for (; x < dw; ++x)
        {
            const DWORD c = pFrom[x];
            if (!(inside(c, 0) && inside(c, 8) && inside(c, 16)))
                pTo[x] = c;
        }
    }
}

void CDirectDrawSurface::CopyRect(const RECT& rcDest, const CDirectDrawSurface& src, const RECT& rcSrc, bool bKeyed)
{
    const LONG dw = rcDest.right - rcDest.left;
    const LONG dh = rcDest.bottom - rcDest.top;
    const LONG sw = rcSrc.right - rcSrc.left;
    const LONG sh = rcSrc.bottom - rcSrc.top;
    const DDPIXELFORMAT& a = src.m_ddpf;
    // Same format means the same bit count and the same four masks.
    const bool bSameFormat = a.dwRGBBitCount == m_ddpf.dwRGBBitCount && a.dwRBitMask == m_ddpf.dwRBitMask &&
                             a.dwGBitMask == m_ddpf.dwGBitMask && a.dwBBitMask == m_ddpf.dwBBitMask &&
                             a.dwRGBAlphaBitMask == m_ddpf.dwRGBAlphaBitMask;
    // A row memcpy needs an equal size and two distinct surfaces, since the rows of one surface
    // could overlap.
    if (!bKeyed && bSameFormat && dw == sw && dh == sh && &src != this)
    {
        const size_t nBpp = m_ddpf.dwRGBBitCount / 8;
        for (LONG y = 0; y < dh; ++y)
            std::memcpy(m_aBytes.data() + static_cast<size_t>(rcDest.top + y) * m_lPitch + rcDest.left * nBpp,
                        src.m_aBytes.data() + static_cast<size_t>(rcSrc.top + y) * src.m_lPitch + rcSrc.left * nBpp,
                        static_cast<size_t>(dw) * nBpp);
        return;
    }
    // The keyed SIMD path has the same preconditions, plus 32-bit pixels.
    if (bKeyed && bSameFormat && dw == sw && dh == sh && &src != this && m_ddpf.dwRGBBitCount == 32)
    {
        CopyKeyed32(rcDest, src, rcSrc);
        return;
    }
    // Nearest pixel: destination pixel centre mapped back into the source rectangle.
    for (LONG y = 0; y < dh; ++y)
    {
        // Maps the destination row's centre into the source: sy = top + (2y + 1)·sh / (2·dh). With
        // sh 4 and dh 8, y = 0…7 gives rows 0, 0, 1, 1, 2, 2, 3, 3. The 64-bit product cannot
        // overflow.
        const LONG sy = rcSrc.top + static_cast<LONG>((static_cast<std::int64_t>(2 * y + 1) * sh) / (2 * dh));
        for (LONG x = 0; x < dw; ++x)
        {
            const LONG sx = rcSrc.left + static_cast<LONG>((static_cast<std::int64_t>(2 * x + 1) * sw) / (2 * dw));
            const DWORD xrgb = src.RawToXrgb(src.ReadRaw(static_cast<DWORD>(sx), static_cast<DWORD>(sy)));
            if (bKeyed && src.IsKeyed(xrgb))
                continue;
            const DWORD raw =
                bSameFormat ? src.ReadRaw(static_cast<DWORD>(sx), static_cast<DWORD>(sy)) : XrgbToRaw(xrgb);
            WriteRaw(static_cast<DWORD>(rcDest.left + x), static_cast<DWORD>(rcDest.top + y), raw);
        }
    }
}

HRESULT CDirectDrawSurface::Blt(const RECT* pDestRect, CDirectDrawSurface* pSrc, const RECT* pSrcRect, DWORD dwFlags,
                                const DDBLTFX* pFx)
{
    if (m_bLost || (pSrc != nullptr && pSrc->m_bLost))
        return DDERR_SURFACELOST;
    if (m_bLocked || (pSrc != nullptr && pSrc->m_bLocked))
        return DDERR_SURFACEBUSY;
    // Both surfaces' queued drawing must land before pixels move between them.
    FinishPendingDrawing();
    if (pSrc != nullptr)
        pSrc->FinishPendingDrawing();
    RECT rcDest = pDestRect ? *pDestRect : FullRect(*this);
    if (dwFlags & DDBLT_COLORFILL)
    {
        if (pFx == nullptr)
            return DDERR_INVALIDPARAMS;
        // The fill ignores any source. ColorFill clips the rectangle and calls Changed itself, so
        // DDBLT_WAIT does not make it a present.
        return ColorFill(&rcDest, pFx->dwFillColor, nullptr);
    }
    if (pSrc == nullptr)
        return DDERR_INVALIDPARAMS;
    const bool bKeyed = (dwFlags & DDBLT_KEYSRC) != 0;
    if (bKeyed && !pSrc->m_bHasSrcKey)
        return DDERR_NOCOLORKEY;
    RECT rcSrc = pSrcRect ? *pSrcRect : FullRect(*pSrc);
    // The source rectangle is never clipped: it must lie wholly inside the source surface.
    if (IsEmpty(rcDest) || IsEmpty(rcSrc) || rcSrc.left < 0 || rcSrc.top < 0 ||
        rcSrc.right > static_cast<LONG>(pSrc->m_dwWidth) || rcSrc.bottom > static_cast<LONG>(pSrc->m_dwHeight))
        return DDERR_INVALIDRECT;
    const bool bStretch = (rcDest.right - rcDest.left) != (rcSrc.right - rcSrc.left) ||
                          (rcDest.bottom - rcDest.top) != (rcSrc.bottom - rcSrc.top);
    if (bStretch)
    {
        // A stretch must land wholly on the surface: clipping it would change its scale.
        RECT rcClipped = rcDest;
        if (!ClipToSurface(rcClipped) || !(rcClipped == rcDest))
            return DDERR_INVALIDRECT;
    }
    else
    {
        // An unscaled copy is clipped to the destination, moving the source corner with it.
        const RECT rcWanted = rcDest;
        // An unscaled copy that falls wholly off the destination succeeds, copies nothing and
        // counts no change.
        if (!ClipToSurface(rcDest))
            return DD_OK;
        // Example: dest {-10, 5, 90, 55} with source {0, 0, 100, 50} clips to a dest left of 0, so
        // the source becomes {10, 0, 100, 50}.
        rcSrc.left += rcDest.left - rcWanted.left;
        rcSrc.top += rcDest.top - rcWanted.top;
        rcSrc.right = rcSrc.left + (rcDest.right - rcDest.left);
        rcSrc.bottom = rcSrc.top + (rcDest.bottom - rcDest.top);
    }
    CopyRect(rcDest, *pSrc, rcSrc, bKeyed);
    // DDBLT_WAIT makes the blit a present for the output.
    Changed((dwFlags & DDBLT_WAIT) != 0);
    return DD_OK;
}

HRESULT CDirectDrawSurface::BltFast(DWORD dwX, DWORD dwY, CDirectDrawSurface* pSrc, const RECT* pSrcRect, DWORD dwTrans)
{
    if (pSrc == nullptr)
        return DDERR_INVALIDPARAMS;
    const RECT rcSrc = pSrcRect ? *pSrcRect : FullRect(*pSrc);
    // The destination takes the source's size, so BltFast never stretches.
    const RECT rcDest{static_cast<LONG>(dwX), static_cast<LONG>(dwY),
                      static_cast<LONG>(dwX) + (rcSrc.right - rcSrc.left),
                      static_cast<LONG>(dwY) + (rcSrc.bottom - rcSrc.top)};
    // Only the source-key flag is carried over; without DDBLT_WAIT the blit is never a present.
    return Blt(&rcDest, pSrc, &rcSrc, (dwTrans & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0, nullptr);
}

HRESULT CDirectDrawSurface::SetColorKey(DWORD dwFlags, const DDCOLORKEY* pKey)
{
    if (!(dwFlags & DDCKEY_SRCBLT))
        return DDERR_INVALIDPARAMS;
    // A null key removes the source key; only DDCKEY_SRCBLT is accepted.
    m_bHasSrcKey = pKey != nullptr;
    if (pKey != nullptr)
        m_ckSrc = *pKey;
    return DD_OK;
}

HRESULT CDirectDrawSurface::GetColorKey(DWORD dwFlags, DDCOLORKEY* pKey) const
{
    if (!(dwFlags & DDCKEY_SRCBLT) || pKey == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!m_bHasSrcKey)
        return DDERR_NOCOLORKEY;
    *pKey = m_ckSrc;
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------------------------------
// Flipping chain and attachments
// ---------------------------------------------------------------------------------------------------------------------

HRESULT CDirectDrawSurface::Flip(CDirectDrawSurface* /*pTargetOverride*/, DWORD /*dwFlags*/)
{
    if (m_pBackBuffer == nullptr)
        return DDERR_INVALIDPARAMS;
    if (m_bLost || m_pBackBuffer->m_bLost)
        return DDERR_SURFACELOST;
    FinishPendingDrawing();
    m_pBackBuffer->FinishPendingDrawing();
    // Both surfaces have the same size and format: swapping the pixel stores is the flip.
    m_aBytes.swap(m_pBackBuffer->m_aBytes);
    // The back buffer now holds the old front pixels, so its count moves too, but it is not shown;
    // the front presents through Changed(true).
    ++m_pBackBuffer->m_nChangeCount;
    Changed(true);
    return DD_OK;
}

HRESULT CDirectDrawSurface::GetAttachedSurface(const DDSCAPS2* pCaps, SurfacePtr* ppSurface) const
{
    if (pCaps == nullptr || ppSurface == nullptr)
        return DDERR_INVALIDPARAMS;
    // When both caps bits are asked for, the back buffer wins.
    if ((pCaps->dwCaps & DDSCAPS_BACKBUFFER) && m_pBackBuffer)
        *ppSurface = m_pBackBuffer;
    else if ((pCaps->dwCaps & DDSCAPS_ZBUFFER) && m_pZBuffer)
        *ppSurface = m_pZBuffer;
    else
        return DDERR_NOTFOUND;
    return DD_OK;
}

HRESULT CDirectDrawSurface::AddAttachedSurface(const SurfacePtr& pSurface)
{
    if (pSurface == nullptr || pSurface.get() == this)
        return DDERR_INVALIDPARAMS;
    // Either attachment must match this surface's width and height.
    if (pSurface->GetWidth() != m_dwWidth || pSurface->GetHeight() != m_dwHeight)
        return DDERR_INVALIDPARAMS;
    if (pSurface->m_dwCaps & DDSCAPS_ZBUFFER)
    {
        // A surface with the depth-buffer cap must also have a depth pixel format.
        if (!(pSurface->m_ddpf.dwFlags & DDPF_ZBUFFER))
            return DDERR_INVALIDPIXELFORMAT;
        m_pZBuffer = pSurface;
    }
    else if (pSurface->GetBitsPerPixel() == GetBitsPerPixel())
        m_pBackBuffer = pSurface;
    else
        return DDERR_INVALIDPARAMS;
    return DD_OK;
}

HRESULT CDirectDrawSurface::DeleteAttachedSurface(DWORD /*dwFlags*/, CDirectDrawSurface* pSurface)
{
    // Null detaches both attachments; a surface that is not attached changes nothing, and DD_OK is
    // returned either way.
    if (pSurface == nullptr || pSurface == m_pZBuffer.get())
        m_pZBuffer.reset();
    if (pSurface == nullptr || pSurface == m_pBackBuffer.get())
        m_pBackBuffer.reset();
    return DD_OK;
}
