// Lets the user choose the output file in the common open-file dialog,
// offering the default name as the first filter.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {
constexpr size_t kFilterCapacity = 1024;
// Size of the name buffer, also given to the dialog as nMaxFile so that it cannot write past the
// end.
constexpr DWORD kFileBuffer = 512;
constexpr DWORD kTitleBuffer = 256;
} // namespace

int browse_output_file(HWND owner, HINSTANCE instance, char *chosen, const char *initial_dir,
                       const char *default_name) {
    char file[kFileBuffer] = "*";
    char title[kTitleBuffer] = {0};
    char filter[kFilterCapacity] = {0};
    append_filter_pair(filter, sizeof filter, "All Files (*.*)", "*.*", 1);
    if (default_name && *default_name) {
        std::snprintf(file, sizeof file, "%s", default_name);
        std::string display = std::string("Selected Files (") + default_name + ")";
        // The 1 restarts the list, overwriting the pair written above; the next call appends that
        // pair again behind this one. For a default name a.out the list becomes "Selected Files
        // (a.out)", then "All Files (*.*)".
        append_filter_pair(filter, sizeof filter, display.c_str(), default_name, 1);
        append_filter_pair(filter, sizeof filter, "All Files (*.*)", "*.*", 0);
    }
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.hInstance = nullptr;
    ofn.lpstrFilter = filter;
    ofn.lpstrCustomFilter = nullptr;
    // Filter indices count from 1, so the default name's pair is preselected when there is one.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBuffer;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = kTitleBuffer;
    ofn.lpstrInitialDir = initial_dir;
    ofn.lpstrTitle = nullptr;
    // The folder must exist but the file need not, so a new output name can be typed.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    (void)instance;
    BOOL result = GetOpenFileNameA(&ofn);
    if (result == 1 && file[0]) {
        // The output holds kValueCapacity characters; a longer choice is refused.
        if (!chosen || !set_value(chosen, kValueCapacity - 1, file)) return 0;
        return 1;
    }
    CommDlgExtendedError();
    return result;
}
