#include "file_identity.h"

#include "settings_format.h"

// Attributes only, shared every way: a running program's file opens too.
static constexpr DWORD kIdentityAccess = FILE_READ_ATTRIBUTES;
static constexpr DWORD kIdentityShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

static DWORD identityOf(HANDLE file, FileIdentity& identity) {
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

DWORD readFileIdentity(const wchar_t* path, FileIdentity& identity) {
    identity = FileIdentity();
    return identityOf(CreateFileW(FilePath(path).text, kIdentityAccess, kIdentityShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr),
                      identity);
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.exists && b.exists && (a.indexHigh != 0 || a.indexLow != 0) && a.volume == b.volume &&
           a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

static bool onLocalLetter(unsigned letter, bool colon) {
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) || !colon) return false;
    wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    UINT type = GetDriveTypeW(root);
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_CDROM || type == DRIVE_RAMDISK;
}

bool onLocalDrive(const wchar_t* path) {
    return path[0] < 128 && onLocalLetter(path[0], path[0] != L'\0' && path[1] == L':');
}
