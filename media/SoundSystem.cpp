/*
 * Keeps a table of 64 slots, each holding one static 3-D DirectSound buffer filled once from a
 * WAVE resource and played at a position relative to a listener. Create opens the device, the
 * primary buffer and the listener; without a device it only leaves the system unavailable, and
 * Play then answers success. LoadWave fills slots in order from m_nLoaded and records each
 * resource id, so that FindWaveSlot can map an id back to its slot. The two speech holders each
 * take the next free slot on first use and reuse it after that. Public methods take m_slotLock,
 * and the Locked variants expect it held, so a load and a holder play run as one step.
 */
#include "media/SoundSystem.h"

#include "foundation/GlobalOrder.h"
#include "foundation/Settings.h"
#include "media/WaveFile.h"
#include "platform/win32/Modules.h"

#include <algorithm>
#include <cstring>

VORN_GLOBAL_ROW(GLOBAL_ROW_WAVE_LIBRARY) CString g_strWaveLibrary = "VornWave.DLL";
VORN_GLOBAL_ROW_BUILT(GLOBAL_ROW_WAVE_LIBRARY);

namespace
{

constexpr DWORD SLOT_BUFFER_FLAGS = DSBCAPS_STATIC | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
static_assert(SLOT_BUFFER_FLAGS == 0x92);

// The caller supplies a block align that matches the channels and bits; nothing here checks it.
// Example: stereo 16-bit at 44100 Hz uses block align 4, giving 176400 bytes per second.
WAVEFORMATEX PcmFormat(WORD nChannels, DWORD dwRate, WORD nBits, WORD nBlockAlign)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = nChannels;
    format.nSamplesPerSec = dwRate;
    format.nAvgBytesPerSec = dwRate * nBlockAlign;
    format.nBlockAlign = nBlockAlign;
    format.wBitsPerSample = nBits;
    return format;
}

} // namespace

// Every wave id starts at -1, so a slot LoadWave has not filled never matches an id. A library
// that fails to load leaves m_hLibrary null, and every LoadWave then answers -1.
CSoundSystem::CSoundSystem(LPCSTR szLibrary) : m_hLibrary(LoadLibraryA(szLibrary)) { m_anWaveIds.fill(-1); }

CSoundSystem::~CSoundSystem()
{
    // Slot buffers are released first, then the listener taken from the primary buffer, then the
    // primary, then the device that made them all; the library goes last.
    for (int i = 0; i < SOUND_SLOTS; ++i)
        ReleaseSlot(i);
    m_pListener.reset();
    m_pPrimary.reset();
    m_pDS.reset();
    if (m_hLibrary != nullptr)
        FreeLibrary(m_hLibrary);
}

// ---------------------------------------------------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------------------------------------------------

BOOL CSoundSystem::Create(HWND hWnd)
{
    m_bAvailable = SUCCEEDED(DirectSoundCreate(nullptr, &m_pDS, nullptr));
    if (!m_bAvailable)
        return TRUE; // no sound device: the game runs silent
    DSCAPS caps;
    m_pDS->GetCaps(&caps);
    // The priority level is needed before the primary buffer's format can be set.
    if (FAILED(m_pDS->SetCooperativeLevel(hWnd, DSSCL_PRIORITY)))
        return FALSE;
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    if (FAILED(m_pDS->CreateSoundBuffer(&desc, &m_pPrimary, nullptr)) || m_pPrimary == nullptr)
        return FALSE;
    SetPrimaryFormat();
    if (FAILED(m_pPrimary->QueryListener(&m_pListener)))
        return FALSE;
    // A rolloff of 0 stops distance from making a sound quieter, so a position only moves the
    // sound around the listener.
    m_pListener->SetRolloffFactor(0.0f, DS3D_IMMEDIATE);
    if (g_Settings.m_nVolume != 0)
        SetVolume(g_Settings.m_nVolume);
    // Facing +z with +y on top; both are deferred and applied together by the commit.
    m_pListener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_DEFERRED);
    m_pListener->CommitDeferredSettings();
    return TRUE;
}

// 44.1 kHz first, then 22.05 kHz; there is no capture device to choose between them, so the
// first format the device accepts stays set.
BOOL CSoundSystem::SetPrimaryFormat()
{
    for (const DWORD dwRate : {44100u, 22050u})
    {
        // 2 channels of 16 bits give 4 bytes per sample frame.
        const WAVEFORMATEX format = PcmFormat(2, dwRate, 16, 4);
        if (SUCCEEDED(m_pPrimary->SetFormat(&format)))
            return TRUE;
    }
    return FALSE;
}

BOOL CSoundSystem::SetCooperation(HWND hWnd, int /*nPriority*/)
{
    // nPriority is ignored.
    return m_pDS != nullptr && SUCCEEDED(m_pDS->SetCooperativeLevel(hWnd, DSSCL_NORMAL));
}

void CSoundSystem::SetVolume(int nVolume) { m_nVolume = VolumeToAttenuation(nVolume); }

int CSoundSystem::VolumeToAttenuation(int nVolume)
{
    const int nClamped = std::clamp(nVolume, 0, 65535);
    // Linear from 0 (setting 65535) down to SOUND_MIN_ATTENUATION (setting 0). Integer division
    // truncates before the sign is applied: 32768 gives -(32767 * 3000 / 65535) = -1499.
    return -((65535 - nClamped) * -SOUND_MIN_ATTENUATION / 65535);
}

void CSoundSystem::SetListener(const CVector3& position, const CVector3& front, const CVector3& up)
{
    if (m_pListener == nullptr)
        return;
    // A front (nearly) along the vertical leaves no left-right axis with the vertical as the top.
    const CVector3 vertical(0.0f, 1.0f, 0.0f);
    const double dFrontSq = front.LengthSq();
    // Both sides scale with the square of the front's length, so the test reads as sin² of the
    // angle to the vertical ≤ 1e-6, about 0.057 degrees. A zero front passes (0 ≤ 0) and takes up
    // as its top.
    const bool bVertical = front.Cross(vertical).LengthSq() <= 1e-6 * dFrontSq;
    const CVector3 top = bVertical ? up : vertical;
    m_pListener->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
    m_pListener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, DS3D_DEFERRED);
    m_pListener->CommitDeferredSettings();
}

void CSoundSystem::SetDistanceFactor(float fMetresPerUnit)
{
    if (m_pListener != nullptr)
        m_pListener->SetDistanceFactor(fMetresPerUnit, DS3D_IMMEDIATE);
}

// ---------------------------------------------------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------------------------------------------------

int CSoundSystem::LoadWave(int nId)
{
    std::lock_guard lock(m_slotLock);
    // The id must fit the WORD that MAKEINTRESOURCE takes.
    if (m_hLibrary == nullptr || nId < 0 || nId > 0xFFFF)
        return -1;
    // A failed load leaves m_nLoaded unchanged, so the next load tries the same slot again; past
    // slot 63 ValidSlot fails and the answer is -1.
    const int nSlot = m_nLoaded;
    if (!LoadWaveResourceLocked(m_hLibrary, MAKEINTRESOURCE(static_cast<WORD>(nId)), "WAVE", nSlot))
        return -1;
    m_anWaveIds[static_cast<std::size_t>(nSlot)] = nId;
    ++m_nLoaded;
    return nSlot;
}

BOOL CSoundSystem::LoadWaveResource(HMODULE hModule, LPCSTR szName, LPCSTR szType, int nSlot)
{
    std::lock_guard lock(m_slotLock);
    return LoadWaveResourceLocked(hModule, szName, szType, nSlot);
}

BOOL CSoundSystem::LoadWaveResourceLocked(HMODULE hModule, LPCSTR szName, LPCSTR szType, int nSlot)
{
    if (!ValidSlot(nSlot))
        return FALSE;
    const HRSRC hInfo = FindResourceA(hModule, szName, szType);
    const HGLOBAL hData = hInfo != nullptr ? LoadResource(hModule, hInfo) : nullptr;
    const auto* pBytes = static_cast<const BYTE*>(LockResource(hData));
    SWaveData wave;
    // The short circuit means SizeofResource only runs once a resource was found and locked; a
    // missing resource or unreadable wave data answers 0.
    if (pBytes == nullptr || !ReadWave(std::span(pBytes, SizeofResource(hModule, hInfo)), wave))
        return FALSE;
    const auto dwSize = static_cast<DWORD>(wave.samples.size());
    if (!CreateSlotBufferLocked(nSlot, dwSize, wave.format))
        return FALSE;
    LPDIRECTSOUNDBUFFER& pBuffer = m_apBuffers[static_cast<std::size_t>(nSlot)];
    void* pPart1 = nullptr;
    void* pPart2 = nullptr;
    DWORD dwPart1 = 0;
    DWORD dwPart2 = 0;
    // Locking from the write cursor may wrap around the buffer's end, so the samples can come back
    // in two parts; the second copy continues from byte dwPart1 of the samples.
    if (FAILED(pBuffer->Lock(0, dwSize, &pPart1, &dwPart1, &pPart2, &dwPart2, DSBLOCK_FROMWRITECURSOR)))
        return FALSE;
    std::memcpy(pPart1, wave.samples.data(), dwPart1);
    if (pPart2 != nullptr)
        std::memcpy(pPart2, wave.samples.data() + dwPart1, dwPart2);
    return SUCCEEDED(pBuffer->Unlock(pPart1, dwPart1, pPart2, dwPart2));
}

BOOL CSoundSystem::CreateSlotBuffer(int nSlot, DWORD dwSize, DWORD dwRate, WORD nBits, WORD nBlockAlign, BOOL bStereo)
{
    std::lock_guard lock(m_slotLock);
    return CreateSlotBufferLocked(nSlot, dwSize, PcmFormat(bStereo ? 2 : 1, dwRate, nBits, nBlockAlign));
}

BOOL CSoundSystem::CreateSlotBufferLocked(int nSlot, DWORD dwSize, const WAVEFORMATEX& format)
{
    if (m_pDS == nullptr || !ValidSlot(nSlot))
        return FALSE;
    // A slot that already holds a buffer loses it, so a reload replaces the old sound.
    ReleaseSlot(nSlot);
    DSBUFFERDESC desc;
    desc.dwFlags = SLOT_BUFFER_FLAGS;
    desc.dwBufferBytes = dwSize;
    desc.lpwfxFormat = &format;
    const auto i = static_cast<std::size_t>(nSlot);
    if (FAILED(m_pDS->CreateSoundBuffer(&desc, &m_apBuffers[i], nullptr)))
        return FALSE;
    // A buffer without its 3-D interface is dropped again, because PlayLocked uses both for any
    // slot that holds a buffer.
    if (FAILED(m_apBuffers[i]->Query3DBuffer(&m_ap3D[i])))
    {
        ReleaseSlot(nSlot);
        return FALSE;
    }
    return TRUE;
}

// No bounds check: callers pass only slots 0..63. The 3-D interface is released before the buffer
// it came from.
void CSoundSystem::ReleaseSlot(int nSlot)
{
    m_ap3D[static_cast<std::size_t>(nSlot)].reset();
    m_apBuffers[static_cast<std::size_t>(nSlot)].reset();
}

int CSoundSystem::GetLoadedCount() const
{
    std::lock_guard lock(m_slotLock);
    return m_nLoaded;
}

int CSoundSystem::GetSlotWaveId(int nSlot) const
{
    std::lock_guard lock(m_slotLock);
    return ValidSlot(nSlot) ? m_anWaveIds[static_cast<std::size_t>(nSlot)] : -1;
}

int CSoundSystem::FindWaveSlot(int nId) const
{
    std::lock_guard lock(m_slotLock);
    // A holder's phrase keeps -1 in its slot, so a negative id never finds one.
    const auto it = nId < 0 ? m_anWaveIds.end() : std::find(m_anWaveIds.begin(), m_anWaveIds.end(), nId);
    return it == m_anWaveIds.end() ? -1 : static_cast<int>(it - m_anWaveIds.begin());
}

// ---------------------------------------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------------------------------------

BOOL CSoundSystem::Play(int nSlot, const CVector3& position, DWORD dwFlags)
{
    std::lock_guard lock(m_slotLock);
    return PlayLocked(nSlot, position, dwFlags);
}

BOOL CSoundSystem::PlayLocked(int nSlot, const CVector3& position, DWORD dwFlags)
{
    // Without a device, any slot number, even one outside the table, answers 1.
    if (!m_bAvailable)
        return TRUE;
    if (!ValidSlot(nSlot))
        return FALSE;
    const auto i = static_cast<std::size_t>(nSlot);
    if (m_apBuffers[i] == nullptr || m_bMuted)
        return TRUE;
    DWORD dwStatus = 0;
    if (FAILED(m_apBuffers[i]->GetStatus(&dwStatus)))
        return FALSE;
    // A slot still playing is left alone rather than restarted, and the answer is 1.
    if ((dwStatus & DSBSTATUS_PLAYING) != 0)
        return TRUE;
    // The volume is applied on every play, so a SetVolume call takes effect on the next Play of
    // each slot.
    return SUCCEEDED(m_apBuffers[i]->SetVolume(m_nVolume)) &&
           SUCCEEDED(m_ap3D[i]->SetPosition(position.x, position.y, position.z, DS3D_IMMEDIATE)) &&
           SUCCEEDED(m_apBuffers[i]->Play(0, 0, dwFlags));
}

BOOL CSoundSystem::IsSlotPlaying(int nSlot) const
{
    std::lock_guard lock(m_slotLock);
    // Bounded by the loaded count, not the table size, so a buffer placed above m_nLoaded through
    // LoadWaveResource or CreateSlotBuffer always reads as not playing.
    if (nSlot < 0 || nSlot >= m_nLoaded || m_apBuffers[static_cast<std::size_t>(nSlot)] == nullptr)
        return FALSE;
    DWORD dwStatus = 0;
    return SUCCEEDED(m_apBuffers[static_cast<std::size_t>(nSlot)]->GetStatus(&dwStatus)) &&
           (dwStatus & DSBSTATUS_PLAYING) != 0;
}

int CSoundSystem::GetHolderASlot() const
{
    std::lock_guard lock(m_slotLock);
    return m_nHolderA;
}

DWORD CSoundSystem::GetSlotRemainingMs(int nSlot) const
{
    std::lock_guard lock(m_slotLock);
    if (!ValidSlot(nSlot) || m_apBuffers[static_cast<std::size_t>(nSlot)] == nullptr)
        return 0;
    return m_apBuffers[static_cast<std::size_t>(nSlot)]->GetRemainingMs();
}

void CSoundSystem::StopAll()
{
    std::lock_guard lock(m_slotLock);
    for (const LPDIRECTSOUNDBUFFER& pBuffer : m_apBuffers)
    {
        if (pBuffer == nullptr)
            continue;
        pBuffer->Stop();
        // Rewinding makes the next Play start from the beginning, since a static buffer otherwise
        // resumes where it stopped.
        pBuffer->SetCurrentPosition(0);
    }
}

BOOL CSoundSystem::PlayInHolderA(HMODULE hModule, LPCSTR szName, LPCSTR szType, const CVector3& position)
{
    return PlayInHolder(hModule, szName, szType, position, m_nHolderA);
}

BOOL CSoundSystem::PlayInHolderB(HMODULE hModule, LPCSTR szName, LPCSTR szType, const CVector3& position)
{
    return PlayInHolder(hModule, szName, szType, position, m_nHolderB);
}

BOOL CSoundSystem::PlayInHolder(HMODULE hModule, LPCSTR szName, LPCSTR szType, const CVector3& position, int& nHolder)
{
    std::lock_guard lock(m_slotLock);
    // Reusing a holder drops the phrase still in its slot, even one still playing.
    if (nHolder >= 0)
        ReleaseSlot(nHolder);
    // First use takes the next free slot, and the count grows only if the load succeeds: with 10
    // effects loaded, holder A gets slot 10 and holder B slot 11. If a reuse fails, the holder
    // keeps its slot, now empty, and a later Play of it answers 1.
    const int nSlot = nHolder >= 0 ? nHolder : m_nLoaded;
    if (!LoadWaveResourceLocked(hModule, szName, szType, nSlot))
        return FALSE;
    if (nHolder < 0)
        ++m_nLoaded;
    nHolder = nSlot;
    // Loading and playing happen under one lock, so a LoadWave on another thread cannot claim the
    // same slot in between.
    return PlayLocked(nSlot, position, 0);
}
