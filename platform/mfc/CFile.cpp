/*
 * Implements the framework file on a POSIX descriptor held in m_fd, where -1 means closed. Open
 * turns the mode bits into open(2) flags, and Read and Write retry calls cut short by a signal.
 * Failures in Open, Write, Flush and Close go through Failed, so GetLastError then holds the errno
 * translation.
 */
#include "platform/mfc/CFile.h"

#include "platform/win32/Files.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// A failed call's FALSE, with the last-error code that says why.
BOOL Failed()
{
    // Reads errno straight after the failed POSIX call, before another call can change it.
    SetLastError(WriteErrorFromErrno(errno));
    return FALSE;
}
} // namespace

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags)
{
    // Drops any descriptor already held, so reopening never leaks one, and a failed open leaves
    // the object closed.
    Close();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    // Read-write wins when both write bits are set. Example: modeCreate|modeWrite gives
    // O_WRONLY|O_CREAT|O_TRUNC.
    int flags = (nOpenFlags & modeReadWrite) ? O_RDWR : (nOpenFlags & modeWrite) ? O_WRONLY : O_RDONLY;
    if (nOpenFlags & modeCreate)
        flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);
    m_fd = ::open(ResolvePath(lpszFileName).c_str(), flags | O_CLOEXEC, 0666);
    return m_fd >= 0 ? TRUE : Failed();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_fd < 0)
        return 0;
    ssize_t n;
    do
        n = ::read(m_fd, lpBuf, nCount);
    while (n < 0 && errno == EINTR);
    // End of file and an error both give 0, and no last error is set.
    return n > 0 ? static_cast<UINT>(n) : 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    const char* p = static_cast<const char*>(lpBuf);
    // Loops because write may accept fewer bytes than asked; a zero-byte result counts as failure
    // rather than spinning.
    while (m_fd >= 0 && nCount > 0)
    {
        const ssize_t n = ::write(m_fd, p, nCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Failed();
        p += n;
        nCount -= static_cast<UINT>(n);
    }
    return m_fd >= 0 ? TRUE : FALSE;
}

BOOL CFile::Flush() { return (m_fd >= 0 && ::fsync(m_fd) == 0) ? TRUE : Failed(); }

BOOL CFile::Close()
{
    if (m_fd < 0)
        return TRUE;
    const int rc = ::close(m_fd);
    // The descriptor is forgotten even when close fails, so the destructor never closes it a
    // second time.
    m_fd = -1;
    return rc == 0 ? TRUE : Failed();
}

BOOL CFile::Remove(LPCSTR lpszFileName) { return DeleteFile(lpszFileName); }

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    // Existence comes from the attribute query. The size comes from a separate stat and is 0 when
    // that stat fails.
    const DWORD dwAttr = GetFileAttributes(lpszFileName);
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    struct stat st
    {
    };
    rStatus.m_size = ::stat(ResolvePath(lpszFileName).c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    rStatus.m_attribute = static_cast<BYTE>(dwAttr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    return TRUE;
}
