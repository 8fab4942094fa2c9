/*
 * Runs the shot-calling step, in which the player picks an object ball and a pocket with the
 * mouse. Begin saves the view and view flags, clears the shared g_CallRecord and enters
 * modeCallShot. HandleInput then runs each tick: keys finish the step or switch modes, and
 * otherwise HandlePointer toggles ball and pocket in g_CallRecord. Once both are set, the
 * completion time is noted and the state marks itself done. Leave runs once, restores the field of
 * view and flags, and either flies the camera toward the call or goes back to the saved view and
 * mode.
 */
#include "gameflow/CallShotState.h"

#include "gameflow/GameMode.h"
#include "platform/win32/DebugLog.h"
#include "simulation/CallRecord.h"

#include <cmath>
#include <numbers>
#include <string>

CCallShotState* g_pCallShotState = nullptr;

namespace
{
// DirectInput scan codes of the keys the state answers.
constexpr int KEY_ESCAPE = 1;
constexpr int KEY_E = 18;
constexpr int KEY_G = 34;
constexpr int KEY_A = 30;
constexpr int KEY_B = 48;
constexpr int KEY_M = 50;
/// The view flag cleared while calling.
constexpr DWORD VIEW_FLAG_CALLING_OFF = 0x80;
/// The field of view the game plays with. Radians.
constexpr float PLAY_FIELD_OF_VIEW = 0.4f;
constexpr int CURSOR_CALL = 262;
constexpr int CURSOR_CALLED = 263;
constexpr int CURSOR_ARROW = 32649;
} // namespace

// The return mode is aim until Begin or FinishInto names another.
CCallShotState::CCallShotState(ICallShotHost& host) : m_host(host), m_nReturnMode(modeAim) { ResetCallRecords(); }

CCallShotState::~CCallShotState()
{
    // nFlag 1 goes with a record that holds no called ball, as Leave also sets it.
    g_CallRecord.nFlag = 1;
    ResetCallRecords();
}

void CCallShotState::Begin(const CViewRecord& view, DWORD nReturnMode)
{
    m_bDone = FALSE;
    m_bBothCalled = FALSE;
    m_bLeft = false;
    m_View = view;
    g_CallRecord = SCallRecord{};
    m_nCompletionTime = 0;
    m_nReturnMode = nReturnMode;
    m_nPickedBall = -1;
    m_host.ApplyViewRecord(view);
    m_host.UpdateAimCamera(0);
    // The flags are read before the calling flag is cleared, so Leave can put back exactly what
    // the player had.
    m_nSavedViewFlags = m_host.GetViewFlags();
    m_host.SetViewFlags(m_nSavedViewFlags & ~VIEW_FLAG_CALLING_OFF);
    m_host.SetGameMode(modeCallShot);
    m_host.ClipCursorToView();
}

void CCallShotState::Finish()
{
    if (g_CallRecord.nBall >= 0)
        m_host.TintBall(g_CallRecord.nBall, false);
    g_CallRecord = SCallRecord{};
    m_bDone = TRUE;
    SetCursorKind(0);
    m_host.SetPanelRepaint();
    m_bBothCalled = FALSE;
    Leave();
}

// Finish reaches Leave, which enters the old return mode; the new mode is then set over it and
// kept as the return mode.
void CCallShotState::FinishInto(DWORD nMode)
{
    Finish();
    m_nReturnMode = nMode;
    m_host.SetGameMode(nMode);
}

void CCallShotState::HandleInput()
{
    switch (m_host.GetPressedKey())
    {
    case KEY_ESCAPE:
        Finish();
        return;
    case KEY_E:
        FinishInto(modeEnglish);
        return;
    case KEY_A:
        FinishInto(modeAim);
        return;
    case KEY_B:
        FinishInto(modeElevation);
        return;
    case KEY_G:
        m_host.ToggleDrawLevel();
        return;
    case KEY_M:
        Finish();
        m_host.PanelKeyAction(KEY_M);
        return;
    default:
        break;
    }
    // Until both ball and pocket are called, clicks are read. After that the pointer is no longer
    // consulted, so a completed call cannot be undone by further clicks.
    if (!m_bBothCalled)
    {
        HandlePointer();
        return;
    }
    // A person's call ends at once; the computer's stays on screen a while. The tick count
    // wraps, so the difference is taken unsigned.
    if (m_host.IsCurrentPlayerOne() || !m_host.IsPlayer2Computer() ||
        m_host.GetTickCount() - m_nCompletionTime > CALL_SHOT_ROBOT_WAIT_MS)
        m_bDone = TRUE;
}

void CCallShotState::HandlePointer()
{
    const int nBall = m_host.PickBall();
    m_nPickedBall = nBall;
    if (nBall < 0)
    {
        const int nPocket = PocketUnderCursor();
        if (nPocket < 0)
        {
            SetCursorKind(0);
            return;
        }
        // Kind 2 marks the pocket already called and 1 any other pocket; a click on the called one
        // uncalls it.
        SetCursorKind(nPocket == g_CallRecord.nPocket ? 2 : 1);
        if (m_host.WasLeftReleased())
            ClickPocket(nPocket);
        return;
    }
    if (nBall == m_host.GetCueBallNumber())
    {
        SetCursorKind(0); // the cue ball is never called
        return;
    }
    SetCursorKind(nBall == g_CallRecord.nBall ? 2 : 1);
    if (m_host.WasLeftReleased())
        ClickBall(nBall);
}

// A new pocket completes the call only if a ball is already called.
void CCallShotState::ClickPocket(int nPocket)
{
    if (nPocket == g_CallRecord.nPocket)
    {
        g_CallRecord.nPocket = -1;
        return;
    }
    g_CallRecord.nPocket = nPocket;
    OutputDebugString(("Call: a click calls pocket " + std::to_string(nPocket) + "\n").c_str());
    if (g_CallRecord.nBall >= 0)
        NoteCompletion();
}

// The previous ball's tint is removed first, so at most one ball is tinted; clicking the same ball
// again clears the ball call.
void CCallShotState::ClickBall(int nBall)
{
    m_host.PostPanelCommand(CALL_SHOT_PANEL_COMMAND);
    if (g_CallRecord.nBall >= 0)
        m_host.TintBall(g_CallRecord.nBall, false);
    if (nBall == g_CallRecord.nBall)
    {
        g_CallRecord.nBall = -1;
        return;
    }
    g_CallRecord.nBall = nBall;
    m_host.ResetBallOrientation(nBall);
    m_host.TintBall(nBall, true);
    OutputDebugString(("Call: a click calls ball " + std::to_string(nBall) + "\n").c_str());
    if (g_CallRecord.nPocket >= 0)
        NoteCompletion();
}

// HandleInput measures the computer's display wait from this tick count.
void CCallShotState::NoteCompletion()
{
    m_nCompletionTime = m_host.GetTickCount();
    m_bBothCalled = TRUE;
}

int CCallShotState::PocketUnderCursor() const
{
    const POINT cursor = m_host.GetCursorPoint();
    for (int i = 0; i < 6; ++i)
    {
        POINT pt{};
        if (!m_host.ProjectPocket(i, pt))
            continue;
        const double dx = static_cast<double>(pt.x) - cursor.x;
        const double dy = static_cast<double>(pt.y) - cursor.y;
        // Squares are compared in double, which needs no square root and cannot overflow for large
        // pixel offsets; the first of the six pockets within the radius wins.
        if (dx * dx + dy * dy < double{CALL_SHOT_POCKET_RADIUS} * CALL_SHOT_POCKET_RADIUS)
            return i;
    }
    return -1;
}

// Restores a call in any stage: nBall 3 with nPocket -1 tints ball 3 but leaves the call open for
// clicks.
void CCallShotState::Resume(int nBall, int nPocket)
{
    g_CallRecord.nBall = nBall;
    g_CallRecord.nPocket = nPocket;
    if (nBall >= 0)
        m_host.TintBall(nBall, true);
    if (nBall >= 0 && nPocket >= 0)
        NoteCompletion();
}

void CCallShotState::RestoreFinished(int nBall, int nPocket)
{
    m_bDone = TRUE;
    m_bLeft = true;
    // nFlag is 1 only when no ball was called, as in Leave. Setting m_bLeft makes a later Leave do
    // nothing for this state.
    g_CallRecord = SCallRecord{nBall, nPocket, nBall < 0 ? 1 : 0};
    g_SavedCallRecord.nBall = nBall;
    g_SavedCallRecord.nPocket = nPocket;
}

void CCallShotState::SetCursorKind(int nKind)
{
    // Any kind other than 1 or 2, including 0, shows the arrow cursor.
    m_host.SetCursorResource(nKind == 1 ? CURSOR_CALL : nKind == 2 ? CURSOR_CALLED : CURSOR_ARROW);
}

void CCallShotState::Leave()
{
    // Finish leaves at once and the dispatcher leaves a finished state again: only the first counts.
    if (m_bLeft)
        return;
    m_bLeft = true;
    m_host.PostPanelCommand(CALL_SHOT_PANEL_COMMAND);
    m_host.SetFieldOfView(PLAY_FIELD_OF_VIEW);
    m_host.SetViewFlags(m_nSavedViewFlags);
    // When reached through Finish, m_bBothCalled is already cleared and g_CallRecord reset, so
    // this path restores the saved view and mode and nFlag ends as 1.
    if (m_bBothCalled)
        FlyToCall();
    else
    {
        m_host.ApplyViewRecord(m_View);
        m_host.SelectCueBall(1);
        m_host.UpdateAimCamera(0);
        if (m_nReturnMode == modeBallInHand)
            m_host.BeginBallInHand(1);
        else
            m_host.SetGameMode(m_nReturnMode);
    }
    m_host.UpdatePocketArrow();
    if (g_CallRecord.nBall >= 0)
        m_host.TintBall(g_CallRecord.nBall, false);
    SetCursorKind(0);
    m_host.SetPanelRepaint();
    g_CallRecord.nFlag = g_CallRecord.nBall < 0 ? 1 : 0;
    m_host.DiscardInput();
}

void CCallShotState::FlyToCall()
{
    // The call is copied to g_SavedCallRecord before the flight; nFlag 0 marks that a ball is
    // called.
    g_SavedCallRecord.nBall = g_CallRecord.nBall;
    g_SavedCallRecord.nPocket = g_CallRecord.nPocket;
    g_CallRecord.nFlag = 0;
    m_host.SelectCueBall(1);
    // The camera looks along the line from the cue ball to the called pocket's cushion point; the
    // camera's yaw is 3 pi / 2 minus that line's angle.
    const CVector3 vCue = m_host.GetCueBallPosition();
    const CVector3 vPocket = m_host.GetCushionPoint(g_CallRecord.nPocket);
    const double dAngle = std::atan2(static_cast<double>(vPocket.y) - vCue.y, static_cast<double>(vPocket.x) - vCue.x);
    // For example, cue at (0,0) and cushion point at (0,1): atan2 gives pi/2, so the yaw is pi, or
    // 180 degrees; a point at (1,0) gives 270.
    const auto fYaw = static_cast<float>((3.0 * std::numbers::pi / 2.0 - dAngle) * 180.0 / std::numbers::pi);
    if (m_host.StartAimFlight(fYaw, m_nReturnMode))
    {
        m_host.SetGameMode(modeCameraFlight);
        return;
    }
    // If the flight cannot start, the return mode is entered directly, as Leave does without a
    // call.
    if (m_nReturnMode == modeBallInHand)
        m_host.BeginBallInHand(1);
    else
        m_host.SetGameMode(m_nReturnMode);
}

CCallShotStatePreset::CCallShotStatePreset(ICallShotHost& host, int nBall, int nPocket) : CCallShotState(host)
{
    // The base constructor's ResetCallRecords has already run, so these values are written after
    // it.
    g_SavedCallRecord.nBall = nBall;
    g_SavedCallRecord.nPocket = nPocket;
}

void CCallShotStatePreset::Finish()
{
    // The base Finish clears g_CallRecord; the preset ball and pocket are then written back with
    // nFlag 0, and the pocket arrow is updated to show them.
    CCallShotState::Finish();
    g_CallRecord.nBall = g_SavedCallRecord.nBall;
    g_CallRecord.nPocket = g_SavedCallRecord.nPocket;
    g_CallRecord.nFlag = 0;
    m_host.UpdatePocketArrow();
}
