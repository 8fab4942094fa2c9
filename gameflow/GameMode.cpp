/*
 * Keeps the previous game-mode word and the Tab state for the main thread, and turns one mode bit
 * into its debug-log name by scanning a fixed table.
 */
#include "gameflow/GameMode.h"

DWORD g_nPrevGameMode = 0;
int g_bTabHeld = 0;

const char* GetModeName(DWORD dwMode)
{
    struct SName
    {
        DWORD dwMode;
        const char* szName;
    };
    static constexpr SName s_aNames[] = {
        {modeAim, "aim"},
        {modeMouseStroke, "mouse stroke"},
        {modeElevation, "elevation"},
        {modeStrikeNow, "strike now"},
        {modeEnglish, "english"},
        {modeZoom, "zoom"},
        {modeBallInHand, "ball in hand"},
        {modeCameraFlight, "camera flight"},
        {modePlaceCueBall, "place ball"},
        {modeCallShot, "call shot"},
        {modeWaiting, "waiting"},
    };
    // Matches the whole value, so zero, a flag bit, or aim with zoom ORed in (0x20 | 0x400 =
    // 0x420) finds no entry and yields "none".
    for (const SName& name : s_aNames)
        if (name.dwMode == dwMode)
            return name.szName;
    return "none";
}
