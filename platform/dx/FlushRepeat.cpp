/*
 * Describes each queued 3-D flush, call by call, as bytes and surfaces, and compares that
 * description with the last drawn flush's so that kept pixels can be restored instead of drawing
 * again. While the bytes equal the last description, they are only counted in m_nMatched. WriteOut
 * copies that matched prefix into m_now once a byte differs. Drawn ends every queue: it keeps or
 * drops the pixels, swaps the descriptions when they differ, and calls BeginQueue for the next
 * queue.
 */
#include "platform/dx/FlushRepeat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Pitch × height, e.g. a pitch of 2560 and a height of 480 give 1,228,800 bytes; this is what Save
// copies and what Fits requires the kept pixels to be.
std::size_t SurfaceBytes(const CDirectDrawSurface& surface)
{
    return static_cast<std::size_t>(surface.GetPitch()) * surface.GetHeight();
}

bool IsWhole(const CDirectDrawSurface& surface, const RECT& rc)
{
    return rc.left == 0 && rc.top == 0 && rc.right == static_cast<LONG>(surface.GetWidth()) &&
           rc.bottom == static_cast<LONG>(surface.GetHeight());
}
} // namespace

void CFlushRepeat::BeginQueue()
{
    m_now.aBytes.clear();
    m_now.aSurfaces.clear();
    m_now.nSetUpAt = 0;
    m_bMatching = true;
    m_nMatched = 0;
    m_bKnown = true;
    m_bDrawing = m_bTargetCleared = m_bDepthCleared = false;
}

void CFlushRepeat::Fill(const SurfacePtr& pSurface, bool bTarget, const RECT& rc, DWORD dwRaw)
{
    if (!m_bDrawing && IsWhole(*pSurface, rc))
        (bTarget ? m_bTargetCleared : m_bDepthCleared) = true;
    Add(static_cast<BYTE>(bTarget ? 'T' : 'Z'));
    Add(rc);
    Add(dwRaw);
}

void CFlushRepeat::Use(const SurfacePtr& pSurface, bool bRead)
{
    if (std::find(m_now.aSurfaces.begin(), m_now.aSurfaces.end(), pSurface) == m_now.aSurfaces.end())
        m_now.aSurfaces.push_back(pSurface);
    Add(reinterpret_cast<std::uintptr_t>(pSurface.get()));
    if (bRead)
        Add(pSurface->GetChangeCount());
}

void CFlushRepeat::AddBytes(const void* p, std::size_t nBytes)
{
    if (nBytes == 0)
        return; // an empty array may have no storage to compare or copy
    // While the queue repeats the last description nothing is copied; the bytes are written out from where it
    // first differs.
    if (m_bMatching)
    {
        // The size check comes first so memcmp never reads past m_last's bytes. For example, with
        // 12 of 40 bytes matched and 8 equal new bytes, m_nMatched becomes 20 and nothing is
        // copied.
        if (m_nMatched + nBytes <= m_last.aBytes.size() &&
            std::memcmp(m_last.aBytes.data() + m_nMatched, p, nBytes) == 0)
        {
            m_nMatched += nBytes;
            return;
        }
        WriteOut();
    }
    const auto* pBytes = static_cast<const BYTE*>(p);
    m_now.aBytes.insert(m_now.aBytes.end(), pBytes, pBytes + nBytes);
}

void CFlushRepeat::WriteOut()
{
    if (!m_bMatching)
        return;
    m_bMatching = false;
    const auto matched = m_last.aBytes.begin() + static_cast<std::ptrdiff_t>(m_nMatched);
    // assign replaces whatever m_now held with the matched prefix, so the differing bytes are
    // appended after it.
    m_now.aBytes.assign(m_last.aBytes.begin(), matched);
}

bool CFlushRepeat::RepeatsLastUpTo(std::size_t nLength) const
{
    return m_bMatching && m_nMatched == nLength && m_now.aSurfaces == m_last.aSurfaces;
}

bool CFlushRepeat::Described(const SurfacePtr& pDepth) const
{
    return m_bKnown && m_bTargetCleared && (pDepth == nullptr || m_bDepthCleared);
}

bool CFlushRepeat::CanRestoreAt(std::size_t nLength, const SurfacePtr& pTarget, const SurfacePtr& pDepth) const
{
    return m_bKept && Described(pDepth) && RepeatsLastUpTo(nLength) && Fits(pTarget, m_aTarget) &&
           (pDepth == nullptr || Fits(pDepth, m_aDepth));
}

std::uint64_t CFlushRepeat::Restore(const SurfacePtr& pTarget, const SurfacePtr& pDepth) const
{
    std::memcpy(pTarget->GetDrawingBits(), m_aTarget.data(), m_aTarget.size());
    if (pDepth != nullptr)
        std::memcpy(pDepth->GetDrawingBits(), m_aDepth.data(), m_aDepth.size());
    return m_nPixels;
}

void CFlushRepeat::Drawn(const SurfacePtr& pTarget, const SurfacePtr& pDepth, std::uint64_t nPixels)
{
    const bool bKnown = Described(pDepth) && pTarget != nullptr;
    // Pixels are kept only when this flush and the one before were both described and equal, so in
    // a run of equal flushes the second is drawn and saved and later ones can be restored.
    m_bKept = bKnown && m_bLastKnown && RepeatsLast();
    if (m_bKept)
    {
        Save(pTarget, m_aTarget);
        if (pDepth != nullptr)
            Save(pDepth, m_aDepth);
        m_nPixels = nPixels;
    }
    else
    {
        m_aTarget = {};
        m_aDepth = {};
    }
    m_bLastKnown = bKnown;
    // An equal flush keeps m_last's bytes and only takes the new set-up offset. A different one
    // becomes m_last, after WriteOut has made m_now's bytes complete.
    if (RepeatsLast())
        m_last.nSetUpAt = m_now.nSetUpAt;
    else
    {
        WriteOut();
        std::swap(m_last, m_now);
    }
    BeginQueue();
}

void CFlushRepeat::Save(const SurfacePtr& pSurface, std::vector<BYTE>& aPixels)
{
    const BYTE* p = pSurface->GetDrawingBits();
    aPixels.assign(p, p + SurfaceBytes(*pSurface));
}

bool CFlushRepeat::Fits(const SurfacePtr& pSurface, const std::vector<BYTE>& aPixels)
{
    return pSurface != nullptr && aPixels.size() == SurfaceBytes(*pSurface);
}
