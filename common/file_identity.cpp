#include "file_identity.h"

DWORD readFileIdentity(const char* path, FileIdentity& identity) {
    identity = FileIdentity();
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info;
    DWORD error = GetFileInformationByHandle(file, &info) ? 0 : GetLastError();
    CloseHandle(file);
    if (error != 0) return error;
    identity.exists = true;
    identity.volume = info.dwVolumeSerialNumber;
    identity.indexHigh = info.nFileIndexHigh;
    identity.indexLow = info.nFileIndexLow;
    identity.written = info.ftLastWriteTime;
    identity.links = info.nNumberOfLinks;
    return 0;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.exists && b.exists && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}
