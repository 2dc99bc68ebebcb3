// The common open-file dialog: the record of the NT 4 common dialogs, the
// reply of the user (a path, or cancel), the directory-must-exist check,
// and, with a hook and a template, the template's dialog with the hook
// running on WM_INITDIALOG and on acceptance (IDOK).
#include <string>

#include <unistd.h>

#include "outside/win32/w32_internal.hpp"

namespace {

// Zero after a FALSE return from GetOpenFileNameA means the user cancelled; any other value says
// why the call failed. Each call clears it first, so an old error never outlives the next dialog.
DWORD g_dialog_error = 0;

// Walks the strings one after another until it meets an empty one, which ends the list, and makes
// a single log line of them: "Text\0*.txt\0\0" becomes "Text|*.txt|".
std::string filter_text(LPCSTR filter) {
    std::string out;
    if (!filter) return out;
    const char *p = filter;
    while (*p) {
        out += p;
        out += '|';
        p += std::strlen(p) + 1;
    }
    return out;
}

// A path that passes this test is used as typed; any other is joined to the starting directory.
bool is_absolute(const std::string &p) {
    return (p.size() >= 2 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
}

bool is_directory(const std::string &windows_path) {
    char local[4096];
    if (windows_path.empty() || !w32_map_path(windows_path.c_str(), 0, local, sizeof local))
        return false;
    // The appended "/." resolves only under a directory, so an existing plain file fails the test
    // as well as a missing path.
    std::string probe = std::string(local) + "/.";
    return access(probe.c_str(), F_OK) == 0;
}

// Adds a backslash only where none ends the directory: "C:\" and "a.txt" give "C:\a.txt", and so
// do "C:" and "a.txt".
std::string join(const std::string &dir, const std::string &name) {
    if (dir.empty()) return name;
    char last = dir.back();
    return (last == '\\' || last == '/') ? dir + name : dir + "\\" + name;
}

} // namespace

extern "C" DWORD CommDlgExtendedError(void) { return g_dialog_error; }

extern "C" BOOL GetOpenFileNameA(LPOPENFILENAMEA r) {
    g_dialog_error = 0;
    // The size identifies the record's layout, so it is checked before any other field is read.
    if (!r || r->lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
        g_dialog_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    std::string start = r->lpstrFile ? r->lpstrFile : "";
    w32_log_event(
        "opendialog title=\"%s\" initialdir=\"%s\" file=\"%s\" filter=\"%s\" index=%u flags=0x%08x "
        "owner=%s hook=%s template=\"%s\"",
        r->lpstrTitle ? r->lpstrTitle : "", r->lpstrInitialDir ? r->lpstrInitialDir : "",
        start.c_str(), filter_text(r->lpstrFilter).c_str(), static_cast<unsigned>(r->nFilterIndex),
        static_cast<unsigned>(r->Flags), r->hwndOwner ? "dialog" : "none",
        (r->Flags & OFN_ENABLEHOOK) && r->lpfnHook ? "yes" : "no",
        (r->Flags & OFN_ENABLETEMPLATE) && r->lpTemplateName ? r->lpTemplateName : "");
    std::string initial = r->lpstrInitialDir ? r->lpstrInitialDir : "";
    // An initial directory that is empty or does not exist gives way to the configured current
    // directory.
    std::string dir = is_directory(initial) ? initial : w32::config().cwd;

    HWND dialog = nullptr;
    // With a template the reply names a directory and the hook supplies the file name; without one
    // the reply is the file itself.
    if ((r->Flags & OFN_ENABLETEMPLATE) && r->lpTemplateName) {
        const w32::Module *m = w32::module_of(r->hInstance);
        const w32::DialogTemplate *t = m ? w32::find_dialog(*m, r->lpTemplateName) : nullptr;
        // Fails before the user is asked, so no line of the script is used up.
        if (!t) {
            g_dialog_error = CDERR_FINDRESFAILURE;
            return FALSE;
        }
        DLGPROC hook =
            (r->Flags & OFN_ENABLEHOOK) ? reinterpret_cast<DLGPROC>(r->lpfnHook) : nullptr;
        dialog = w32::create_dialog(*t, r->hwndOwner, hook, reinterpret_cast<LPARAM>(r));
        ShowWindow(dialog, SW_SHOW);
        // This follows the hook's WM_INITDIALOG, which ran inside create_dialog, so it replaces
        // whatever the hook wrote into this field.
        SetDlgItemTextA(dialog, 1088, dir.c_str());
        if (w32::terminal_mode()) w32::show_dialogs();
    }
    std::string reply;
    std::string prompt =
        std::string(r->lpstrTitle ? r->lpstrTitle : "Open") + " (in " + dir + "): path or cancel:";
    bool got = w32::take_reply("browse", prompt.c_str(), reply);
    if (!got || reply.empty() || w32::iequals(reply, "cancel")) {
        w32_log_event("opendialog cancelled%s", got ? "" : " (no reply given)");
        if (dialog) DestroyWindow(dialog);
        return FALSE;
    }
    std::string chosen;
    if (dialog) {
        // The user moved to a directory and accepted: the hook may fill the name field.
        std::string where = is_absolute(reply) ? reply : join(dir, reply);
        SetDlgItemTextA(dialog, 1088, where.c_str());
        // Emptied first, so that a name read back below was put there during the acceptance.
        SetDlgItemTextA(dialog, 1152, "");
        // Sent, not posted: the hook has finished by the time the name is read. The name must also
        // be read before DestroyWindow, after which the handle no longer resolves.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        char name[MAX_PATH] = {0};
        GetDlgItemTextA(dialog, 1152, name, sizeof name);
        DestroyWindow(dialog);
        if (!name[0]) {
            w32_log_event("opendialog cancelled (no file name)");
            return FALSE;
        }
        chosen = join(where, name);
    } else {
        chosen = is_absolute(reply) ? reply : join(dir, reply);
    }
    if (r->Flags & OFN_PATHMUSTEXIST) {
        size_t cut = chosen.find_last_of("\\/");
        // The separator is kept, so "C:\a.txt" is checked as "C:\" and not as "C:".
        std::string parent = (cut == std::string::npos) ? dir : chosen.substr(0, cut + 1);
        if (!is_directory(parent)) {
            w32_log_event("opendialog path not found \"%s\"", chosen.c_str());
            g_dialog_error = FNERR_INVALIDFILENAME;
            return FALSE;
        }
    }
    if (!r->lpstrFile || chosen.size() + 1 > r->nMaxFile) {
        g_dialog_error = FNERR_BUFFERTOOSMALL;
        // The needed size, terminator included, goes into the first two bytes, low byte first: 300
        // is stored as 0x2C, 0x01.
        if (r->lpstrFile && r->nMaxFile >= 2) {
            r->lpstrFile[0] = static_cast<char>((chosen.size() + 1) & 0xFF);
            r->lpstrFile[1] = static_cast<char>(((chosen.size() + 1) >> 8) & 0xFF);
        }
        return FALSE;
    }
    std::memcpy(r->lpstrFile, chosen.c_str(), chosen.size() + 1);
    size_t cut = chosen.find_last_of("\\/");
    size_t name_at = (cut == std::string::npos) ? 0 : cut + 1;
    r->nFileOffset = static_cast<WORD>(name_at);
    // For "C:\dir\a.txt" the name starts at 7 and the extension at 9. A dot in a directory name,
    // or one that begins the file name, does not count; the extension offset then points at the
    // terminating zero.
    size_t dot = chosen.find_last_of('.');
    r->nFileExtension =
        static_cast<WORD>((dot != std::string::npos && dot > name_at) ? dot + 1 : chosen.size());
    if (r->lpstrFileTitle && r->nMaxFileTitle > 0)
        std::snprintf(r->lpstrFileTitle, r->nMaxFileTitle, "%s", chosen.c_str() + name_at);
    w32_log_event("opendialog chosen \"%s\"", chosen.c_str());
    return TRUE;
}
