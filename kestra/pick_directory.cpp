// Chooses a directory with the common open-file dialog on the program's
// own template "FILEOPEN": its file controls are disabled, and the hook
// puts the dummy name "PATH" into the name field on OK, so the dialog
// accepts the current directory; the name is then cut off again.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {
constexpr DWORD kFileBuffer = 512;
constexpr DWORD kTitleBuffer = 256;
} // namespace

UINT_PTR CALLBACK pick_directory_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && wparam == IDOK) SetDlgItemTextA(dialog, IDC_FILE_NAME, "PATH");
    return FALSE;
}

INT_PTR pick_directory(HWND owner, HINSTANCE instance, char *directory, const char *initial_dir) {
    char file[kFileBuffer] = "*";
    char title[kTitleBuffer] = {0};
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = nullptr;
    ofn.lpstrCustomFilter = nullptr;
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBuffer;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = kTitleBuffer;
    ofn.lpstrInitialDir = initial_dir;
    ofn.lpstrTitle = "Directory Path";
    ofn.Flags = OFN_NOREADONLYRETURN | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_NOCHANGEDIR |
                OFN_HIDEREADONLY;
    ofn.lpfnHook = pick_directory_hook;
    ofn.lpTemplateName = "FILEOPEN";
    BOOL result = GetOpenFileNameA(&ofn);
    if (result == 0) {
        GetLastError();
    } else if (file[0]) {
        if (char *cut = std::strrchr(file, '\\')) *cut = 0;
        // The output holds kValueCapacity characters; a longer choice is refused.
        if (!directory || !set_value(directory, kValueCapacity, file)) return 0;
    }
    return result;
}
