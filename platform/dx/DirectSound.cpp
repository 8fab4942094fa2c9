/*
 * Lets a program play sound through DirectSound calls. Each secondary buffer's PCM bytes are
 * averaged to mono floats and resampled to the output's rate, then handed to one shared mixer as
 * that buffer's voice. The audio output is started on the device object, and Pull fills each
 * stereo block from the mixer. The primary buffer holds no voice: it only checks the format and
 * hands out the listener. A buffer's sound changes only on Unlock, which converts the whole buffer
 * again. 3-D buffers and the listener forward positions to the mixer, and the listener may hold
 * its values until they are committed.
 */
#include "platform/dx/DirectSound.h"

#include "platform/dx/Resampler.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------------------------------------------------

bool IsMixableFormat(const WAVEFORMATEX& format)
{
    // A mixable format is PCM, mono or stereo, 8 or 16 bits, with a block alignment that matches
    // (stereo 16-bit needs 4), and a rate between DS_MIN_RATE and DS_MAX_RATE.
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 && format.nSamplesPerSec >= DS_MIN_RATE &&
           format.nSamplesPerSec <= DS_MAX_RATE;
}

namespace
{

// 8-bit PCM is unsigned around 128, 16-bit signed little-endian.
float ReadSample(const BYTE* p, int nBits)
{
    // For 8-bit, byte 0 gives -1.0, 128 gives 0 and 255 gives about 0.992.
    if (nBits == 8)
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    // The two bytes are joined low byte first, then read as signed: bytes 0x00,0x80 give -32768,
    // which is -1.0.
    const auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    return static_cast<float>(n) / 32768.0f;
}

} // namespace

MixSamples ConvertToMix(const BYTE* pData, std::size_t nBytes, const WAVEFORMATEX& format, int nDeviceRate)
{
    MixSamples out;
    // An unmixable format or null data gives empty samples, so the voice is silent.
    if (!IsMixableFormat(format) || pData == nullptr)
        return out;
    // Integer division drops a trailing partial frame: 10 bytes of stereo 16-bit are 2 frames.
    const std::size_t nFrames = nBytes / format.nBlockAlign;
    const std::size_t nSampleBytes = format.wBitsPerSample / 8u;
    std::vector<float> mono(nFrames);
    for (std::size_t i = 0; i < nFrames; ++i)
    {
        const BYTE* pFrame = pData + i * format.nBlockAlign;
        float fSum = 0;
        for (std::size_t c = 0; c < format.nChannels; ++c)
            fSum += ReadSample(pFrame + c * nSampleBytes, format.wBitsPerSample);
        // Channels are averaged into mono: a left of 0.5 and a right of -0.5 give 0.
        mono[i] = fSum / static_cast<float>(format.nChannels);
    }
    // One channel is resampled from the buffer's own rate to the device rate, so every voice
    // reaches the mixer at the same rate.
    CLinearResampler resampler(1, static_cast<int>(format.nSamplesPerSec), nDeviceRate);
    resampler.Process(mono.data(), mono.size(), out);
    return out;
}

// ---------------------------------------------------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------------------------------------------------

HRESULT DirectSoundCreate(const GUID* /*pDevice*/, LPDIRECTSOUND* ppDS, void* /*pUnknownOuter*/)
{
    if (ppDS == nullptr)
        return DSERR_INVALIDPARAM;
    // Cleared first, so *ppDS is empty on every failure.
    ppDS->reset();
    std::unique_ptr<CAudioOutput> pOutput = CAudioOutput::Open();
    if (pOutput == nullptr)
        return DSERR_NODRIVER;
    std::shared_ptr<CDirectSound> pDS(new CDirectSound);
    // The mixer is built at the output's rate, which ConvertToMix and the position and time sums
    // then use.
    pDS->m_pMixer = std::make_shared<CMixer>(pOutput->Rate());
    pDS->m_pOutput = std::move(pOutput);
    // The output starts only once the mixer and output are both in place.
    pDS->m_pOutput->Start(pDS.get());
    *ppDS = std::move(pDS);
    return DS_OK;
}

// The output is released first, before the mixer and the other members go.
CDirectSound::~CDirectSound() { m_pOutput.reset(); }

HRESULT CDirectSound::SetCooperativeLevel(HWND hWnd, DWORD dwLevel)
{
    if (dwLevel != DSSCL_NORMAL && dwLevel != DSSCL_PRIORITY)
        return DSERR_INVALIDPARAM;
    // Only whether a window was given is kept; without one, Pull never mutes.
    m_bHasWindow = hWnd != nullptr;
    return DS_OK;
}

void CDirectSound::Pull(std::span<std::int16_t> stereo)
{
    // The voices and streams go on while unheard, so that what comes back with the focus is where they got to.
    m_pMixer->Pull(stereo);
    if (m_bHasWindow && IsProgramInBackground())
        std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
}

HRESULT CDirectSound::GetCaps(DSCAPS* pCaps) const
{
    // The size field must match; the caps returned are all default values.
    if (pCaps == nullptr || pCaps->dwSize != sizeof(DSCAPS))
        return DSERR_INVALIDPARAM;
    *pCaps = DSCAPS{};
    return DS_OK;
}

HRESULT CDirectSound::CreateSoundBuffer(const DSBUFFERDESC* pDesc, LPDIRECTSOUNDBUFFER* ppBuffer,
                                        void* /*pUnknownOuter*/)
{
    // The descriptor must declare a size of 20 bytes.
    if (pDesc == nullptr || ppBuffer == nullptr || pDesc->dwSize != 20)
        return DSERR_INVALIDPARAM;
    ppBuffer->reset();
    std::shared_ptr<CDirectSoundBuffer> pBuffer(new CDirectSoundBuffer(m_pMixer, pDesc->dwFlags));
    if ((pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0)
    {
        // A primary buffer takes no bytes and no format, and opens no voice.
        if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat != nullptr)
            return DSERR_INVALIDPARAM;
        *ppBuffer = std::move(pBuffer);
        return DS_OK;
    }
    if (pDesc->lpwfxFormat == nullptr || !IsMixableFormat(*pDesc->lpwfxFormat))
        return DSERR_BADFORMAT;
    if (pDesc->dwBufferBytes == 0 || pDesc->dwBufferBytes > DS_MAX_BUFFER_BYTES)
        return DSERR_INVALIDPARAM;
    // A voice is opened only after every check passes. A negative result means the mixer has none
    // free, and the destructor closes only voices of 0 or more.
    pBuffer->m_nVoice = m_pMixer->OpenVoice();
    if (pBuffer->m_nVoice < 0)
        return DSERR_OUTOFMEMORY;
    pBuffer->m_format = *pDesc->lpwfxFormat;
    // Starts as silence: 128 for unsigned 8-bit, 0 for 16-bit.
    pBuffer->m_bytes.assign(pDesc->dwBufferBytes, pBuffer->m_format.wBitsPerSample == 8 ? BYTE{128} : BYTE{0});
    *ppBuffer = std::move(pBuffer);
    return DS_OK;
}

// ---------------------------------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------------------------------

CDirectSoundBuffer::~CDirectSoundBuffer()
{
    if (m_nVoice >= 0)
        m_pMixer->CloseVoice(m_nVoice);
}

HRESULT CDirectSoundBuffer::SetFormat(const WAVEFORMATEX* pFormat)
{
    if (!IsPrimary() || pFormat == nullptr)
        return DSERR_INVALIDCALL;
    // Only a check: 16-bit stereo PCM at the preferred or fallback rate is accepted, and nothing
    // is stored.
    const bool bRate =
        pFormat->nSamplesPerSec == AUDIO_RATE_PREFERRED || pFormat->nSamplesPerSec == AUDIO_RATE_FALLBACK;
    const bool bShape = pFormat->wFormatTag == WAVE_FORMAT_PCM && pFormat->nChannels == 2 &&
                        pFormat->wBitsPerSample == 16 && pFormat->nBlockAlign == 4;
    return bRate && bShape ? DS_OK : DSERR_BADFORMAT;
}

HRESULT CDirectSoundBuffer::GetStatus(DWORD* pdwStatus) const
{
    if (pdwStatus == nullptr)
        return DSERR_INVALIDPARAM;
    *pdwStatus = !IsPrimary() && m_pMixer->IsVoicePlaying(m_nVoice) ? DSBSTATUS_PLAYING : 0;
    return DS_OK;
}

DWORD CDirectSoundBuffer::GetRemainingMs() const
{
    if (IsPrimary())
        return 0;
    const std::size_t nFrames = m_pMixer->GetVoiceRemaining(m_nVoice);
    // Rounds up to whole milliseconds: 441 frames at 44100 give 10 ms, and 1 frame gives 1 ms.
    return static_cast<DWORD>((nFrames * 1000 + static_cast<std::size_t>(m_pMixer->DeviceRate()) - 1) /
                              static_cast<std::size_t>(m_pMixer->DeviceRate()));
}

HRESULT CDirectSoundBuffer::Play(DWORD /*dwReserved*/, DWORD /*dwPriority*/, DWORD dwFlags)
{
    if (IsPrimary())
        return DS_OK; // the primary buffer always runs
    // Looping is refused, so a voice plays once through.
    if ((dwFlags & DSBPLAY_LOOPING) != 0)
        return DSERR_UNSUPPORTED;
    m_pMixer->PlayVoice(m_nVoice);
    return DS_OK;
}

HRESULT CDirectSoundBuffer::Stop()
{
    if (!IsPrimary())
        m_pMixer->StopVoice(m_nVoice);
    return DS_OK;
}

HRESULT CDirectSoundBuffer::SetCurrentPosition(DWORD dwBytes)
{
    if (IsPrimary() || dwBytes > m_bytes.size())
        return DSERR_INVALIDPARAM;
    // A byte offset of the source becomes a frame of the converted samples.
    const double dFrame =
        static_cast<double>(dwBytes / m_format.nBlockAlign) * m_pMixer->DeviceRate() / m_format.nSamplesPerSec;
    // For example, 22050 Hz mono 16-bit at byte 4410 is frame 2205, which becomes frame 4410 at
    // 44100. An offset inside a frame is truncated to that frame.
    m_pMixer->SetVoicePosition(m_nVoice, static_cast<std::size_t>(dFrame));
    return DS_OK;
}

HRESULT CDirectSoundBuffer::SetVolume(LONG nMb)
{
    // The range is checked before the buffer's kind and flags.
    if (nMb < MIXER_VOLUME_MIN_MB || nMb > MIXER_VOLUME_MAX_MB)
        return DSERR_INVALIDPARAM;
    if (IsPrimary() || (m_dwFlags & DSBCAPS_CTRLVOLUME) == 0)
        return DSERR_INVALIDCALL;
    // Kept so that GetVolume returns the last value set.
    m_nVolume = nMb;
    m_pMixer->SetVoiceVolume(m_nVoice, nMb);
    return DS_OK;
}

HRESULT CDirectSoundBuffer::GetVolume(LONG* pnMb) const
{
    if (pnMb == nullptr)
        return DSERR_INVALIDPARAM;
    *pnMb = m_nVolume;
    return DS_OK;
}

HRESULT CDirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, void** ppPart1, DWORD* pdwBytes1, void** ppPart2,
                                 DWORD* pdwBytes2, DWORD dwFlags)
{
    if (IsPrimary() || m_bLocked || ppPart1 == nullptr || pdwBytes1 == nullptr)
        return DSERR_INVALIDCALL;
    // A static buffer's write cursor is at its start while it does not play.
    if ((dwFlags & DSBLOCK_FROMWRITECURSOR) != 0)
        dwOffset = 0;
    if ((dwFlags & DSBLOCK_ENTIREBUFFER) != 0)
        dwBytes = static_cast<DWORD>(m_bytes.size());
    // Written as a subtraction so that a large offset plus length cannot wrap: with 100 bytes,
    // offset 60 and length 50, 50 > 40 is refused.
    if (dwOffset > m_bytes.size() || dwBytes > m_bytes.size() - dwOffset)
        return DSERR_INVALIDPARAM;
    *ppPart1 = m_bytes.data() + dwOffset;
    *pdwBytes1 = dwBytes;
    // The buffer never wraps, so the second part is always empty.
    if (ppPart2 != nullptr)
        *ppPart2 = nullptr;
    if (pdwBytes2 != nullptr)
        *pdwBytes2 = 0;
    // Only one lock at a time: another Lock fails until Unlock.
    m_bLocked = true;
    return DS_OK;
}

HRESULT CDirectSoundBuffer::Unlock(void* /*pPart1*/, DWORD /*dwBytes1*/, void* /*pPart2*/, DWORD /*dwBytes2*/)
{
    if (!m_bLocked)
        return DSERR_INVALIDCALL;
    m_bLocked = false;
    // The whole buffer is converted again, whatever range was written, and the voice gets the new
    // shared samples.
    m_pMixer->SetVoiceSamples(m_nVoice, std::make_shared<const MixSamples>(ConvertToMix(
                                            m_bytes.data(), m_bytes.size(), m_format, m_pMixer->DeviceRate())));
    return DS_OK;
}

HRESULT CDirectSoundBuffer::Query3DBuffer(LPDIRECTSOUND3DBUFFER* pp3D)
{
    if (pp3D == nullptr)
        return DSERR_INVALIDPARAM;
    // A 3-D interface comes only from a secondary buffer created with DSBCAPS_CTRL3D.
    if (IsPrimary() || (m_dwFlags & DSBCAPS_CTRL3D) == 0)
        return E_NOINTERFACE;
    pp3D->reset(new CDirectSound3DBuffer(m_pMixer, m_nVoice));
    return DS_OK;
}

HRESULT CDirectSoundBuffer::QueryListener(LPDIRECTSOUND3DLISTENER* ppListener)
{
    if (ppListener == nullptr)
        return DSERR_INVALIDPARAM;
    // The listener comes only from a primary buffer created with DSBCAPS_CTRL3D.
    if (!IsPrimary() || (m_dwFlags & DSBCAPS_CTRL3D) == 0)
        return E_NOINTERFACE;
    ppListener->reset(new CDirectSound3DListener(m_pMixer));
    return DS_OK;
}

// ---------------------------------------------------------------------------------------------------------------------
// 3-D
// ---------------------------------------------------------------------------------------------------------------------

HRESULT CDirectSound3DBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD /*dwApply*/)
{
    // Takes effect at once, whatever dwApply is.
    m_pMixer->SetVoiceSource(m_nVoice, D3DVECTOR{x, y, z});
    return DS_OK;
}

HRESULT CDirectSound3DListener::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply)
{
    m_position = D3DVECTOR{x, y, z};
    return Apply(dwApply);
}

HRESULT CDirectSound3DListener::SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop,
                                               D3DVALUE yTop, D3DVALUE zTop, DWORD dwApply)
{
    m_front = D3DVECTOR{xFront, yFront, zFront};
    m_top = D3DVECTOR{xTop, yTop, zTop};
    return Apply(dwApply);
}

// Rolloff is accepted and has no effect.
HRESULT CDirectSound3DListener::SetRolloffFactor(D3DVALUE /*fFactor*/, DWORD /*dwApply*/) { return DS_OK; }

// Distance factor is accepted and has no effect.
HRESULT CDirectSound3DListener::SetDistanceFactor(D3DVALUE /*fFactor*/, DWORD /*dwApply*/) { return DS_OK; }

HRESULT CDirectSound3DListener::CommitDeferredSettings()
{
    // All three vectors go to the mixer together, the latest stored values of each.
    m_pMixer->SetListener(m_position, m_front, m_top);
    return DS_OK;
}

HRESULT CDirectSound3DListener::Apply(DWORD dwApply)
{
    // A deferred call only stores its values, and they reach the mixer at the next commit or the
    // next immediate call.
    return dwApply == DS3D_DEFERRED ? DS_OK : CommitDeferredSettings();
}
