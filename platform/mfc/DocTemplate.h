// Documents and their templates in the framework's shape, as far as a program registers them: a
// single-document template keeps the document strings of its resource id (new-line separated:
// window title, document name, new-file name, filter name, filter extension, file-type id, file-type
// name) and names the classes it would make; the application keeps its templates until it ends.
// No template here makes a document, a frame or a view.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

class CArchive;

class CDocument : public CCmdTarget
{
public:
    virtual BOOL OnNewDocument() { return TRUE; }
    /// Stores or loads the document; the stock document has nothing to keep.
    virtual void Serialize(CArchive&) {}
};

/// The framework's stock classes that a template names; nothing makes their objects.
inline constexpr CRuntimeClass DOCUMENT_CLASS{"CDocument", nullptr};
inline constexpr CRuntimeClass MDI_CHILD_WND_CLASS{"CMDIChildWnd", nullptr};
inline constexpr CRuntimeClass VIEW_CLASS{"CView", nullptr};

class CDocTemplate : public CCmdTarget
{
public:
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    /// The field of the document strings; FALSE, with strText empty, when the strings lack it.
    BOOL GetDocString(CString& strText, DocStringIndex nIndex) const;

protected:
    /// Reads the document strings of the resource id from the resource library in use. The classes
    /// are those the template would make its objects of; since it makes none, they are not kept.
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

private:
    CString m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate
{
public:
    CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                       const CRuntimeClass* pViewClass)
        : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
    {
    }
};
