// The main frame's links: their rectangles from the scene objects that carry them, the hand cursor
// over one and the opener on a click.
#include "app/FrameLinks.h"

#include "app/FrameCallShot.h"
#include "app/FrameCursor.h"
#include "app/MainFrame.h"
#include "foundation/Folders.h"
#include "media/DirectInputDevices.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Shell.h"
#include "render/CursorManager.h"
#include "render/Environment3D.h"
#include "render/Picking.h"
#include "render/SceneObject.h"
#include "render/SceneRecords.h"
#include "ui/GameWidgets.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace
{
bool StartsWithNoCase(const std::string& strText, const char* szPrefix)
{
    const std::string strPrefix = szPrefix;
    return strText.size() > strPrefix.size() &&
           std::equal(strPrefix.begin(), strPrefix.end(), strText.begin(),
                      [](char cPrefix, char c) { return std::tolower(static_cast<unsigned char>(c)) == cPrefix; });
}

// Compares the paths part by part. The file lies inside when every part of the folder matches the
// start of the file's path and at least one part follows. For a folder C:/Game, the file
// C:/Game/a.txt is inside, but C:/Game itself is not.
bool IsInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const auto [itFolder, itFile] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return itFolder == folder.end() && itFile != file.end();
}
} // namespace

// Web and mail links pass whenever they hold no line break. Any other target is taken as relative
// to the program folder and passes only as an existing regular file inside that folder with no
// execute bit set. Any filesystem error refuses it.
bool IsOpenableLink(const std::string& strTarget, const std::filesystem::path& programFolder)
{
    if (StartsWithNoCase(strTarget, "http://") || StartsWithNoCase(strTarget, "https://") ||
        StartsWithNoCase(strTarget, "mailto:"))
        return strTarget.find_first_of("\r\n") == std::string::npos;
    if (strTarget.empty() || programFolder.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(programFolder, ec);
    if (ec)
        return false;
    // weakly_canonical resolves "..", so a target such as "../x" lands outside the folder and
    // fails the IsInsideFolder test.
    const std::filesystem::path file = std::filesystem::weakly_canonical(folder / strTarget, ec);
    if (ec || !IsInsideFolder(file, folder) || !std::filesystem::is_regular_file(file, ec))
        return false;
    using std::filesystem::perms;
    const perms exec = perms::owner_exec | perms::group_exec | perms::others_exec;
    // If status fails, ec is set and the link is refused whatever the permission bits read.
    return (std::filesystem::status(file, ec).permissions() & exec) == perms::none && !ec;
}

// Edges count as inside. The first link in list order wins where rectangles overlap, and -1 means
// none.
int LinkAtPoint(const CLinkList& links, POINT pt)
{
    for (int i = 0; i < links.GetSize(); ++i)
    {
        const RECT rc = links.GetAt(i).m_rcScreen;
        if (pt.x >= rc.left && pt.x <= rc.right && pt.y >= rc.top && pt.y <= rc.bottom)
            return i;
    }
    return -1;
}

// Only the face at vMin.z is projected. Its four corners' screen bounds make the rectangle, and
// the ±100000 starting bounds are replaced by the first corner. The casts truncate toward zero.
RECT ProjectBoxFace(const SBox& box)
{
    const float z = box.vMin.z;
    const CVector3 corners[] = {{box.vMin.x, box.vMin.y, z},
                                {box.vMin.x, box.vMax.y, z},
                                {box.vMax.x, box.vMax.y, z},
                                {box.vMax.x, box.vMin.y, z}};
    float fLeft = 100000.0f, fTop = 100000.0f, fRight = -100000.0f, fBottom = -100000.0f;
    for (const CVector3& v : corners)
    {
        CVector3 s;
        ProjectToScreen(&s, &v);
        fLeft = std::min(fLeft, s.x);
        fRight = std::max(fRight, s.x);
        fTop = std::min(fTop, s.y);
        fBottom = std::max(fBottom, s.y);
    }
    return RECT{static_cast<LONG>(fLeft), static_cast<LONG>(fTop), static_cast<LONG>(fRight),
                static_cast<LONG>(fBottom)};
}

// Objects whose link index is out of the list's range, or that give no box, keep their old
// rectangle. When two objects share an index, the later one in the scene list sets it.
void CMainFrame::UpdateLinkRects()
{
    for (const CSceneObject* p = CSceneObject::GetFirst(); p != nullptr; p = p->GetNext())
    {
        SBox box;
        if (p->m_nLink < 0 || p->m_nLink >= g_linkList.GetSize() || !p->GetBox(box))
            continue;
        CLinkRec rec = g_linkList.GetAt(p->m_nLink);
        rec.m_rcScreen = ProjectBoxFace(box);
        g_linkList.SetAt(p->m_nLink, rec);
    }
}

void CMainFrame::HandleLinks() { PassLinks(true); }

void CMainFrame::HandleMenuScreenMouse()
{
    // Read before the flag is set, so the line is logged once per Tab hold, not every frame.
    const bool bBegins = !m_bCursorMode;
    m_bCursorMode = true;
    const SCursorState free{false, true};
    ConfineCursor(&free);
    if (bBegins)
        OutputDebugString("Widgets: Tab held, the cursor works the panels\n");
    // The panels take the mouse first; the links lie under them.
    RouteMouse(false);
    PassLinks(false);
}

void CMainFrame::HideHoverWidgets()
{
    // Already out of cursor mode: nothing to hide, and no second log line.
    if (!m_bCursorMode)
        return;
    m_bCursorMode = false;
    // Without the cursor the bar's pop-up menu and the side bars cannot be worked: they go with
    // the cursor mode, unless the pause keeps the cursor.
    if (!g_mainPanel.IsVisible())
    {
        for (CWidget* pBar : {static_cast<CWidget*>(&g_leftBar), static_cast<CWidget*>(&g_rightBar)})
            if (pBar->IsVisible())
                pBar->Hide();
        CWidget::ClearMenuOpen();
    }
    ClipCursorToView();
    OutputDebugString("Widgets: Tab let go, the mouse aims again\n");
}

// With bHandWithoutTarget, a link with an empty target still shows the hand. A click on it reaches
// IsOpenableLink, which refuses the empty string, so nothing opens. HandleLinks passes true, and
// the menu screen passes false.
void CMainFrame::PassLinks(bool bHandWithoutTarget)
{
    // A panel under the cursor takes the mouse before the links; the mouse area spans the whole
    // view the links lie in.
    const CWidget* pHovered = CWidget::GetHoveredWidget();
    int nLink = -1;
    if (pHovered == nullptr || pHovered == &g_mouseArea)
    {
        UpdateLinkRects();
        nLink = LinkAtPoint(g_linkList, GetClientCursor(m_hWnd));
    }
    const std::string strTarget = nLink >= 0 ? g_linkList.GetAt(nLink).m_strTarget.Str() : std::string();
    // The arrow is set here rather than left alone, so the hand goes as soon as the cursor leaves
    // a link.
    if (nLink < 0 || (strTarget.empty() && !bHandWithoutTarget))
    {
        SetArrowCursor();
        return;
    }
    if (!g_DIMouse.WasLeftReleased())
    {
        SelectLibraryCursor(CURSOR_HAND);
        return;
    }
    // A click on a refused target opens nothing and leaves the cursor as it was.
    if (IsOpenableLink(strTarget, GetProgramFolder().Str()))
        ShellExecute(m_hWnd, "open", strTarget.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
