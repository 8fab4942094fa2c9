// What a flush of the 3-D device is drawn from, so that a flush queued from exactly the same as the one before
// it is not drawn again: its pixels are restored instead (private to platform/dx).
//
// A flush is described while it is queued, call by call, by the bytes its output is a function of: the clears,
// the draws (their state, transforms and indices, the texture and its change count), and the row work's own
// description of what its rows are drawn from; once set up, by its triangles, bins, fills and rows entries, which
// stand for the vertices and lights (a lamp whose change reaches no pixel leaves them equal). The surfaces it uses
// are held by the description, so that no other surface can take the address of one of them while it is kept.
// Only a flush that begins by clearing the whole target and depth buffer is described: what lay under it cannot
// show through. A flush found equal to the previous one is drawn once more and then kept (its target and depth
// pixels, and the pixels it counted), and every further equal flush is restored from what was kept. Frames that
// change therefore pay for a description only, never for a copy of their pixels. Where the set-up begins in a
// description is kept too: a queue described as the kept flush up to there, whose vertices the device finds would
// set up the same triangles, is restored without being set up.
#pragma once

#include "platform/dx/DxTypes.h"
#include "platform/dx/Surface.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class CFlushRepeat
{
public:
    /// Forgets the description of the queue (a flush happened, or the queue was dropped).
    void BeginQueue();
    /// A deferred fill of rc of the surface: a whole-surface fill of the target or the depth buffer before anything
    /// is drawn starts the flush afresh.
    void Fill(const SurfacePtr& pSurface, bool bTarget, const RECT& rc, DWORD dwRaw);
    /// Something is drawn into the target from here on: what follows needs the fills above under it.
    void Drawing() { m_bDrawing = true; }
    /// The queue cannot be described (a fill done at once, row work that cannot describe itself).
    void Unknown() { m_bKnown = false; }
    /// The surface is used by the queue: its address joins the description, and its change count when the queue
    /// reads its pixels (a texture; the target and depth buffer are cleared first).
    void Use(const SurfacePtr& pSurface, bool bRead);
    /// Appends plain bytes (types whose every byte is meaningful, no padding).
    template <class T> void Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof value);
    }
    void AddBytes(const void* p, std::size_t nBytes);

    /// The bytes from here on describe the set-up queue.
    void SettingUp() { m_now.nSetUpAt = Length(); }
    /// Whether the queue is described and equal to the kept flush: then Restore draws it.
    bool CanRestore(const SurfacePtr& pTarget, const SurfacePtr& pDepth) const
    {
        return CanRestoreAt(m_last.aBytes.size(), pTarget, pDepth);
    }
    /// Whether the queue, not set up yet, is described as the kept flush was up to its set-up: then Restore draws
    /// it, if its triangles would be set up as the kept flush's were.
    bool CanRestoreBeforeSetUp(const SurfacePtr& pTarget, const SurfacePtr& pDepth) const
    {
        return CanRestoreAt(m_last.nSetUpAt, pTarget, pDepth);
    }
    /// Writes the kept pixels into the target and depth buffer; the pixels the kept flush counted.
    std::uint64_t Restore(const SurfacePtr& pTarget, const SurfacePtr& pDepth) const;
    /// After the queue was drawn (nPixels counted): keeps its pixels when it repeats the flush before it.
    void Drawn(const SurfacePtr& pTarget, const SurfacePtr& pDepth, std::uint64_t nPixels);

private:
    struct SKey
    {
        std::vector<BYTE> aBytes;
        std::vector<SurfacePtr> aSurfaces;
        std::size_t nSetUpAt = 0; // where the set-up queue's bytes begin
    };
    /// The bytes of the queue's description so far.
    std::size_t Length() const { return m_bMatching ? m_nMatched : m_now.aBytes.size(); }
    bool Described(const SurfacePtr& pDepth) const;
    /// Whether the description so far is the kept flush's first nLength bytes, and the kept pixels fit.
    bool CanRestoreAt(std::size_t nLength, const SurfacePtr& pTarget, const SurfacePtr& pDepth) const;
    /// Whether the queue so far is described as the last flush's first nLength bytes were, with its surfaces.
    bool RepeatsLastUpTo(std::size_t nLength) const;
    /// Whether the queue so far is described as the last flush was, to the end.
    bool RepeatsLast() const { return RepeatsLastUpTo(m_last.aBytes.size()); }
    /// Copies the part of the last description the queue repeated into its own, which goes on from there.
    void WriteOut();
    static void Save(const SurfacePtr& pSurface, std::vector<BYTE>& aPixels);
    static bool Fits(const SurfacePtr& pSurface, const std::vector<BYTE>& aPixels);

    SKey m_now;              // its bytes only once they differ from the last's
    bool m_bMatching = true; // the bytes so far are the first m_nMatched of the last description
    std::size_t m_nMatched = 0;
    bool m_bKnown = true, m_bDrawing = false, m_bTargetCleared = false, m_bDepthCleared = false;
    SKey m_last; // the description of the last flush drawn, when it had one
    bool m_bLastKnown = false;
    bool m_bKept = false; // the pixels below are m_last's
    std::vector<BYTE> m_aTarget, m_aDepth;
    std::uint64_t m_nPixels = 0;
};
