// Registers the directory of the newest Draftwell version as the current
// user's environment value DW and tells every top-level window that the
// environment changed.
#include "kestra/kestra.hpp"

namespace {
// Looks up the newest version key, reads its PathName, cuts the last path component and stores the
// rest for the current user before broadcasting the change. A return of 1 means no version was
// found; other early returns carry a registry error or kInvalidData.
constexpr DWORD kPathBuffer = 1256;
constexpr LONG kInvalidData = 13; // the value is not a text
} // namespace

LONG register_graphics_host(void) {
    char version[256];
    char key_path[512];
    // The second key is tried only when the first has no subkeys, even if its versions are newer.
    if (find_newest_subkey("SOFTWARE\\Tessalon\\Draftwell", version)) {
        std::snprintf(key_path, sizeof key_path, "SOFTWARE\\Tessalon\\Draftwell\\%s", version);
    } else if (find_newest_subkey("SOFTWARE\\Vornhal\\Draftwell", version)) {
        std::snprintf(key_path, sizeof key_path, "SOFTWARE\\Vornhal\\Draftwell\\%s", version);
    } else {
        return 1;
    }
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS) return rc;
    char path[kPathBuffer + 1];
    DWORD type = 0;
    DWORD size = kPathBuffer;
    rc = RegQueryValueExA(key, "PathName", nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return kInvalidData;
    // Registry text may lack a terminator; the spare byte in path takes one even when all 1256 are
    // used.
    path[size < kPathBuffer ? size : kPathBuffer] = 0;
    // "C:\DW\app.exe" becomes "C:\DW".
    if (char *cut = std::strrchr(path, '\\')) *cut = 0;

    HKEY environment = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_ALL_ACCESS, &environment) ==
        ERROR_SUCCESS) {
        RegSetValueExA(environment, "DW", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(path),
                       static_cast<DWORD>(std::strlen(path) + 1));
        RegCloseKey(environment);
    }
    SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("Environment"));
    return 0;
}
