/*
 * Keeps the last-error code per thread and maps the errno of a failed file create, write or flush
 * to this layer's Win32 codes.
 */
#include "platform/win32/LastError.h"

#include <cerrno>

namespace
{
// Each thread starts at ERROR_SUCCESS, and only SetLastError changes it.
thread_local DWORD t_dwLastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() { return t_dwLastError; }

void SetLastError(DWORD dwError) { t_dwLastError = dwError; }

DWORD WriteErrorFromErrno(int nErrno)
{
    switch (nErrno)
    {
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    default:
        // Any errno not listed above, such as EIO, ends up here.
        return ERROR_WRITE_FAULT;
    }
}
