/*
 * Plays the settings' play list one track at a time through a library object that is started on
 * first need and never retried. The open stream's handle lives in g_MusicPlayer, where 0 means
 * nothing is open. PlayMusicTrack closes the current stream, clamps the index, records the choice
 * in the settings and opens the file. When a stream finishes, the main window's notification moves
 * on to the next entry that is not a play list, wrapping around. SetMusicOwner must come before
 * the first play, because each stream is opened on that sound device and notifies that window.
 */
#include "media/MusicPlayer.h"

#include "foundation/Settings.h"
#include "media/SoundSystem.h"
#include "platform/media/TuneBox.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Paths.h"

#include <algorithm>
#include <cstring>

SMusicPlayerState g_MusicPlayer;

namespace
{

bool HasExtension(const CString& strPath, const char* szExt)
{
    const std::string& str = strPath.Str();
    const std::size_t nExt = std::strlen(szExt);
    // Compares the path's tail without regard to case; a path shorter than the extension never
    // matches, so "a.MP3" matches ".mp3" and "mp3" does not.
    return str.size() >= nExt && EqualNoCase(std::string_view(str).substr(str.size() - nExt), szExt);
}

/// Entries the end-of-track walk passes over: play lists.
bool IsSkipped(const CString& strEntry) { return HasExtension(strEntry, ".m3u"); }

/// The library's object, starting it the first time; null (for the rest of the run) when it
/// cannot start.
ITuneBox* Library()
{
    // A failed start is remembered as unavailable, and every later call answers null without
    // trying again.
    if (g_MusicPlayer.nLibraryState == MUSIC_LIBRARY_UNTRIED)
    {
        const bool bReady = RegisterPlinthFilter() && GetTuneBox() != nullptr;
        g_MusicPlayer.nLibraryState = bReady ? MUSIC_LIBRARY_READY : MUSIC_LIBRARY_UNAVAILABLE;
    }
    return g_MusicPlayer.nLibraryState == MUSIC_LIBRARY_READY ? GetTuneBox() : nullptr;
}

LONG MusicAttenuation() { return CSoundSystem::VolumeToAttenuation(g_Settings.m_nMusicVolume); }

} // namespace

void SetMusicOwner(HWND hWnd, LPDIRECTSOUND pDS)
{
    g_MusicPlayer.hWnd = hWnd;
    g_MusicPlayer.pDS = std::move(pDS);
}

BOOL RegisterPlinthFilter() { return TRUE; }

void CloseMusic()
{
    // The library is only asked for when a stream is open, so closing with nothing playing never
    // starts it; the handle is cleared either way.
    ITuneBox* pLibrary = g_MusicPlayer.dwStream != 0 ? Library() : nullptr;
    if (pLibrary != nullptr)
        pLibrary->Close(g_MusicPlayer.dwStream);
    g_MusicPlayer.dwStream = 0;
}

void PauseMusic()
{
    ITuneBox* pLibrary = g_MusicPlayer.dwStream != 0 ? Library() : nullptr;
    if (pLibrary != nullptr)
        pLibrary->Pause(g_MusicPlayer.dwStream);
}

void PlayMusicTrack(int n)
{
    CloseMusic();
    const int nCount = g_Settings.m_PlayList.GetSize();
    if (nCount == 0)
        return;
    // An index out of range lands on the nearest end: with 5 entries, 7 plays entry 4 and -2 plays
    // entry 0. The index and the file name go into the settings even when the file then fails to
    // play.
    n = std::clamp(n, 0, nCount - 1);
    g_Settings.m_nPlayListIndex = n;
    g_Settings.m_strMusicFile = g_Settings.m_PlayList[n];
    g_MusicPlayer.strPath = g_Settings.m_PlayList[n];
    PlayMusicFile(g_MusicPlayer.strPath);
}

BOOL PlayMusicFile(const CString& strPath)
{
    // Only .mp3 and .asf files are streamed; any other entry fails here and leaves the handle at
    // the 0 the earlier close set.
    if (!HasExtension(strPath, ".mp3") && !HasExtension(strPath, ".asf"))
        return FALSE;
    ITuneBox* pLibrary = Library();
    if (pLibrary == nullptr)
        return FALSE;
    const DWORD dwStream = pLibrary->OpenAndPlay(strPath, g_MusicPlayer.pDS);
    if (dwStream == 0)
        return FALSE;
    g_MusicPlayer.dwStream = dwStream;
    OutputDebugString(("Music: playing " + strPath.Str() + "\n").c_str());
    // The window receives the stream's end notice, which OnMusicNotify turns into the next track.
    pLibrary->SetNotifyWindow(dwStream, g_MusicPlayer.hWnd);
    pLibrary->SetVolume(dwStream, MusicAttenuation());
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------------------
// The main window's side
// ---------------------------------------------------------------------------------------------------------------------

void OnMusicNotify(WPARAM wParam, LPARAM lParam)
{
    // Only a successful end of the open stream advances. lParam carries the stream handle, so a
    // late notice from an earlier, closed stream is ignored.
    if (wParam != MCI_NOTIFY_SUCCESSFUL || g_MusicPlayer.dwStream == 0 ||
        static_cast<DWORD>(lParam) != g_MusicPlayer.dwStream)
        return;
    CloseMusic();
    const int nCount = g_Settings.m_PlayList.GetSize();
    const int nCurrent = g_Settings.m_nPlayListIndex;
    int nNext = nCurrent;
    // Walks forward with wrap-around to the first entry that is not a play list. With 4 entries,
    // current 2 and entry 3 a .m3u, k = 1 gives 3 (skipped) and k = 2 gives 0. When every other
    // entry is skipped, the walk reaches the current one at k = nCount and replays it.
    for (int k = 1; k <= nCount; ++k)
    {
        const int i = (nCurrent + k) % std::max(nCount, 1);
        if (i == nCurrent || !IsSkipped(g_Settings.m_PlayList[i]))
        {
            nNext = i;
            break;
        }
    }
    PlayMusicTrack(nNext);
}

void StartMusic()
{
    if (g_Settings.m_nMusicEnable != 0 && g_MusicPlayer.dwStream == 0)
        PlayMusicTrack(g_Settings.m_nPlayListIndex);
}

BOOL ToggleMusic()
{
    // Turning music on is refused while the volume is below MUSIC_MIN_VOLUME; turning it off
    // always works.
    if (g_Settings.m_nMusicEnable == 0 && g_Settings.m_nMusicVolume < MUSIC_MIN_VOLUME)
        return FALSE;
    g_Settings.m_nMusicEnable = g_Settings.m_nMusicEnable != 0 ? 0 : 1;
    // A stream that is still open was only paused, so it resumes; otherwise the remembered track
    // starts afresh.
    ITuneBox* pLibrary = g_MusicPlayer.dwStream != 0 ? Library() : nullptr;
    if (g_Settings.m_nMusicEnable == 0)
        PauseMusic();
    else if (pLibrary != nullptr)
        pLibrary->Resume(g_MusicPlayer.dwStream);
    else
        PlayMusicTrack(g_Settings.m_nPlayListIndex);
    return g_Settings.m_nMusicEnable;
}

void ApplyMusicSettings()
{
    if (g_Settings.m_nMusicEnable == 0)
        return;
    // With no open stream, the path of the last track started is replayed as it stands, and the
    // play-list index is left untouched.
    if (g_MusicPlayer.dwStream == 0)
    {
        PlayMusicFile(g_MusicPlayer.strPath);
        return;
    }
    if (ITuneBox* pLibrary = Library())
    {
        pLibrary->Resume(g_MusicPlayer.dwStream);
        pLibrary->SetVolume(g_MusicPlayer.dwStream, MusicAttenuation());
    }
}
