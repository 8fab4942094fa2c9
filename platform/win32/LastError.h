// The calling thread's last-error code, as the Win32 functions of this layer set it on failure.
#pragma once

#include "platform/win32/WinTypes.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

/// The code the system's error nErrno (errno) of a failed create, write or flush stands for:
/// ERROR_DISK_FULL, ERROR_ACCESS_DENIED (also a read-only file system), ERROR_PATH_NOT_FOUND (no
/// such folder, or a part of the path is no folder), else ERROR_WRITE_FAULT.
DWORD WriteErrorFromErrno(int nErrno);

/// The code the last failing call of this thread left (per thread, like Win32).
DWORD GetLastError();
void SetLastError(DWORD dwError);
