// The dialog procedure of "Validate Reference Data by Location": the
// initialisation (settings, the graphics project list, the buttons from the
// saved values), OK, Cancel, Help, the project list, the output-file
// browser, and the enabled states that follow the type and output buttons.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

// Moves the run settings between g_front and the controls of a dialog that ends by destroying its
// window and posting the quit message. Setup runs on kInitMessage: it loads the settings, lists
// the projects and sets the buttons, and may close the dialog itself when a check fails. While the
// dialog is open, a project choice goes straight into g_front, whereas the buttons and text fields
// are read only at OK. default_project tells whether the contents of g_front.project count, so the
// name, the project and this flag have to change together. The result for the caller is run_flag,
// which is 1 after a completed OK and 0 after Cancel or a failed setup.
struct TypeButton {
    const char *code;
    int id;
    // Read by initialise only; later clicks switch the object field through the id ranges in
    // on_command.
    bool object_enabled;
    const char *variable; // the environment variable checked against the object
};

// Order of the tests at initialisation.
constexpr TypeButton kInitTypes[] = {
    {"ALL", IDC_ALL, false, nullptr},
    {"SHORT", IDC_SHORT, false, nullptr},
    {"ALL_REPORTS", IDC_ALL_REPORTS, false, nullptr},
    {"ALL_DOMAINS", IDC_ALL_DOMAINS, false, nullptr},
    {"ALL_WINDOWS", IDC_ALL_WINDOWS, false, nullptr},
    {"ONE_REPORT", IDC_ONE_REPORT, true, "report_to_val"},
    {"ONE_IMPORT", IDC_ONE_IMPORT, true, "import_to_val"},
    {"ONE_DOMAIN", IDC_ONE_DOMAIN, true, "domain_to_val"},
    {"ONE_WINDOW", IDC_ONE_WINDOW, true, "window_to_val"},
};

// Order of the tests at OK.
constexpr TypeButton kOkTypes[] = {
    {"FULL", IDC_FULL, false, nullptr},
    {"ALL", IDC_ALL, false, nullptr},
    {"SHORT", IDC_SHORT, false, nullptr},
    {"ALL_REPORTS", IDC_ALL_REPORTS, false, nullptr},
    {"ALL_DOMAINS", IDC_ALL_DOMAINS, false, nullptr},
    {"ALL_WINDOWS", IDC_ALL_WINDOWS, false, nullptr},
    {"ONE_REPORT", IDC_ONE_REPORT, true, nullptr},
    {"ONE_IMPORT", IDC_ONE_IMPORT, true, nullptr},
    {"ONE_DOMAIN", IDC_ONE_DOMAIN, true, nullptr},
    {"ONE_WINDOW", IDC_ONE_WINDOW, true, nullptr},
};

// The window is gone after this call, so callers return at once without touching a control.
// run_flag is written last and replaces the 1 that initialise sets.
void end_dialog(HWND dialog, int run_flag) {
    DestroyWindow(dialog);
    PostQuitMessage(0);
    g_front.run_flag = run_flag;
}

void enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

void enable_object(HWND dialog, bool on) {
    enable(dialog, IDC_OBJECT_LABEL, on);
    enable(dialog, IDC_OBJECT, on);
}

// Changes only whether the controls can be used; the path in the field stays.
void enable_output(HWND dialog, bool on) {
    enable(dialog, IDC_OUTPUT_LABEL, on);
    enable(dialog, IDC_BROWSE, on);
    enable(dialog, IDC_OUTPUT_FILE, on);
}

HWND project_list(HWND dialog) { return GetDlgItem(dialog, IDC_PROJECTS); }

// Selects the list entry with this text (the default entry for an empty one).
void select_entry(HWND dialog, const char *name) {
    // When no entry matches, the present selection stays. LB_SETCURSEL sends no LBN_SELCHANGE, so
    // a selection made here does not run on_project_list.
    HWND list = project_list(dialog);
    std::string wanted = (name && *name) ? name : load_text(IDS_DEFAULT_ENTRY);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[kValueCapacity * 2] = {0};
        // LB_GETTEXT copies without a size limit, so an entry that would not fit is skipped. The
        // length excludes the terminator, which is why an equal length is already too long.
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >=
            static_cast<LRESULT>(sizeof text))
            continue;
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (_stricmp(text, wanted.c_str()) == 0) {
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

// Falls back to the default entry after the selected project could not be read.
void fall_back_to_default(HWND dialog, DWORD error) {
    // The error code comes in as an argument because the list messages sent here could change the
    // thread's last error before it is shown.
    g_front.default_project = 1;
    g_front.params.selected_project[0] = 0;
    g_front.project = graphics_project{};
    select_entry(dialog, "");
    show_system_error(error, IDS_DATA_FILE_PROBLEM);
}

// Lists the graphics project files of dir whose eight values all resolve,
// selecting the saved project.
void list_projects(HWND dialog, const char *dir) {
    std::string pattern = join_directory(dir, "*.gpr");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // Without a matching file the list keeps just the default entry, and default_project keeps the
    // 1 set by initialise.
    if (search == INVALID_HANDLE_VALUE) return;
    std::string selected_name;
    do {
        std::string path = join_directory(dir, found.cFileName);
        graphics_project candidate{};
        // In a do-while loop, continue goes to the condition, so the search still moves on to the
        // next file.
        if (!read_project_file(path.c_str(), candidate)) continue;
        bool all = true;
        char scratch[kValueCapacity];
        // Stops at the first value that does not resolve. The resolved path in scratch is dropped;
        // only success counts.
        for (int i = 0; i < kProjectValues && all; ++i)
            all = resolve_directory(project_value(candidate, i), scratch, 0) != 0;
        if (!all) continue;
        LRESULT index = SendMessageA(project_list(dialog), LB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(found.cFileName));
        if (_stricmp(found.cFileName, g_front.params.selected_project) == 0) {
            // Uses the index returned by LB_ADDSTRING, since in a sorted list the new entry need
            // not be the last.
            SendMessageA(project_list(dialog), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            g_front.default_project = 0;
            selected_name = found.cFileName;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    if (g_front.default_project == 0) {
        std::string path = join_directory(dir, selected_name.c_str());
        // The candidate read in the loop is gone by now, so the saved project is read again, this
        // time into g_front. The file may have changed or vanished in between, hence the fallback.
        if (!read_project_file(path.c_str(), g_front.project))
            fall_back_to_default(dialog, GetLastError());
    }
}

void initialise(HWND dialog) {
    WaitCursor cursor;
    run_parameters &p = g_front.params;
    // Of the early exits here, this is the one that also sets exit_code.
    if (!load_settings()) {
        g_front.exit_code = 1;
        end_dialog(dialog, 0);
        return;
    }
    g_front.run_flag = 1;
    std::string default_entry = load_text(IDS_DEFAULT_ENTRY);
    SendMessageA(project_list(dialog), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(default_entry.c_str()));
    // Has to precede list_projects, which only ever clears the flag when it finds the saved
    // project.
    g_front.default_project = 1;
    char dir[kValueCapacity];
    if (!is_blank(p.project_dir) && resolve_directory(p.project_dir, dir, 0))
        list_projects(dialog, dir);
    // A saved project that was not found is forgotten, so that its name does not outlive the
    // selection.
    if (g_front.default_project == 1) p.selected_project[0] = 0;

    if (!check_environment_conflict("RDB_VALIDATION", p.validation_type)) {
        end_dialog(dialog, 0);
        return;
    }
    // "FULL" is not in kInitTypes, so a saved "NO" becomes "FULL", matches nothing below and ends
    // in the branch that checks IDC_FULL and disables the object field.
    if (_stricmp(p.validation_type, "NO") == 0) std::strcpy(p.validation_type, "FULL");
    // The task is not taken from the loaded parameters; the dialog starts with PID each time.
    CheckDlgButton(dialog, IDC_TASK_PID, BST_CHECKED);

    const TypeButton *type = nullptr;
    for (const TypeButton &t : kInitTypes)
        if (_stricmp(p.validation_type, t.code) == 0) {
            type = &t;
            break;
        }
    if (!type) {
        CheckDlgButton(dialog, IDC_FULL, BST_CHECKED);
        enable_object(dialog, false);
        std::strcpy(p.validation_type, "FULL");
    } else {
        // Only the four types that name a single object have a variable to compare. The check
        // comes before the button is set, because a conflict closes the dialog.
        if (type->variable && !check_environment_conflict(type->variable, p.validate_object)) {
            end_dialog(dialog, 0);
            return;
        }
        CheckDlgButton(dialog, type->id, BST_CHECKED);
        if (!type->object_enabled) enable_object(dialog, false);
    }
    // The limit matches the kLineChars + 1 bytes that on_ok reads, so typed text is not cut off
    // there. It applies to typing, not to the text set below.
    SendMessageA(GetDlgItem(dialog, IDC_OBJECT), EM_LIMITTEXT, kLineChars, 0);
    SendMessageA(GetDlgItem(dialog, IDC_OUTPUT_FILE), EM_LIMITTEXT, kLineChars, 0);
    SetDlgItemTextA(dialog, IDC_OBJECT, p.validate_object);
    SetDlgItemTextA(dialog, IDC_OUTPUT_FILE, p.output_file);
    // A value other than "YES", blank included, counts as off.
    bool output = _stricmp(p.output_to_file, "YES") == 0;
    CheckDlgButton(dialog, IDC_OUTPUT_TO_FILE, output ? BST_CHECKED : BST_UNCHECKED);
    enable_output(dialog, output);
    if (_stricmp(p.run_silent, "YES") == 0) CheckDlgButton(dialog, IDC_RUN_SILENT, BST_CHECKED);
}

// Collects the controls into g_front, saves the settings and closes the dialog. Two paths return
// early and leave it open: the user declines an output path that cannot be opened, or
// save_settings fails.
void on_ok(HWND dialog) {
    WaitCursor cursor;
    run_parameters &p = g_front.params;
    const char *task = IsDlgButtonChecked(dialog, IDC_TASK_PID)   ? "PID"
                       : IsDlgButtonChecked(dialog, IDC_TASK_PFD) ? "PFD"
                                                                  : "VRK";
    std::strcpy(g_front.task_code, task);
    std::strcpy(p.run_silent, IsDlgButtonChecked(dialog, IDC_RUN_SILENT) ? "YES" : "NO");
    std::strcpy(p.output_to_file, IsDlgButtonChecked(dialog, IDC_OUTPUT_TO_FILE) ? "YES" : "NO");
    // The first checked button decides; with none checked the previous type stays.
    for (const TypeButton &t : kOkTypes)
        if (IsDlgButtonChecked(dialog, t.id)) {
            std::strcpy(p.validation_type, t.code);
            break;
        }
    if (_stricmp(p.output_to_file, "YES") == 0) {
        char text[kLineChars + 1] = {0};
        GetDlgItemTextA(dialog, IDC_OUTPUT_FILE, text, sizeof text);
        // A blank path is not probed but is stored as it is; start_validation_job later puts its
        // temporary file in its place.
        if (!is_blank(text)) {
            // The probe opens for appending: it may create the file, never empties it.
            FILE *probe = fopen(text, "a");
            if (probe) {
                std::fclose(probe);
            } else if (show_box(IDS_OUTPUT_DIR, IDS_DATA_ENTRY, MB_YESNO) == IDNO) {
                SetDlgItemTextA(dialog, IDC_OUTPUT_FILE, p.output_file);
                return;
            }
        }
        // Reached only with output to file switched on; otherwise the stored path survives and
        // what the field shows is ignored.
        std::strcpy(p.output_file, text);
    }
    GetDlgItemTextA(dialog, IDC_OBJECT, p.validate_object, kLineChars + 1);
    if (!save_settings()) return;
    WinHelpA(dialog, "zedodi.hlp", HELP_QUIT, 0);
    end_dialog(dialog, 1);
}

void on_project_list(HWND dialog) {
    WaitCursor cursor;
    run_parameters &p = g_front.params;
    HWND list = project_list(dialog);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    LRESULT anchor = SendMessageA(list, LB_GETANCHORINDEX, 0, 0);
    char text[kValueCapacity * 2] = {0};
    // A name of kValueCapacity characters or more is not fetched, so text stays empty and the test
    // below treats it as the default entry.
    if (count > 1 && anchor >= 0 && anchor < count &&
        SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(anchor), 0) <
            static_cast<LRESULT>(kValueCapacity))
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(anchor), reinterpret_cast<LPARAM>(text));
    // The default entry is known by its text: the list is sorted, so its place varies.
    if (count <= 1 || text[0] == 0 || load_text(IDS_DEFAULT_ENTRY) == text) {
        p.selected_project[0] = 0;
        // g_front.project keeps its old contents here, so code that uses it has to look at
        // default_project first.
        g_front.default_project = 1;
        return;
    }
    // Picking the current project again does not read its file a second time.
    if (g_front.default_project == 0 && _stricmp(text, p.selected_project) == 0) return;
    // The new project is taken only once its file has been read; otherwise
    // the previous choice stays, in the list too.
    char dir[kValueCapacity];
    if (!resolve_directory(p.project_dir, dir, 0)) {
        select_entry(dialog, g_front.default_project ? "" : p.selected_project);
        show_box(IDS_PATH_LOST, IDS_ACCESS_PROBLEM, MB_OK | MB_ICONERROR);
        return;
    }
    std::string path = join_directory(dir, text);
    // Read into a local record, so a file that fails halfway cannot damage the project in use.
    graphics_project chosen{};
    if (!read_project_file(path.c_str(), chosen)) {
        // Saved before the list messages of select_entry can replace it.
        DWORD error = GetLastError();
        select_entry(dialog, g_front.default_project ? "" : p.selected_project);
        show_system_error(error, IDS_DATA_FILE_PROBLEM);
        return;
    }
    std::strcpy(p.selected_project, text);
    g_front.project = chosen;
    g_front.default_project = 0;
}

// Cases that return are finished; other ids leave the switch and reach the range tests at the end,
// which handle the type buttons.
void on_command(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK: on_ok(dialog); return;
    case IDCANCEL:
        WinHelpA(dialog, "zedodi.hlp", HELP_QUIT, 0);
        // Leaves without save_settings, so choices made in this dialog are not saved by it.
        end_dialog(dialog, 0);
        return;
    case IDC_HELP_BUTTON:
        if (!WinHelpA(dialog, "zedodi.hlp", HELP_CONTEXT, 1005))
            show_box(IDS_NO_HELP_FILE, IDS_HELP_PROBLEM, MB_OK);
        return;
    case IDC_PROJECTS:
        // Other notifications of the list, such as a change of focus, are ignored.
        if (code == LBN_SELCHANGE) on_project_list(dialog);
        return;
    case IDC_BROWSE: {
        char chosen[kValueCapacity] = {0};
        // The chosen path goes into the field only; g_front takes it over at OK, after the probe
        // there.
        if (browse_output_file(dialog, g_front.instance, chosen, g_front.params.output_file,
                               "kestra.out"))
            SetDlgItemTextA(dialog, IDC_OUTPUT_FILE, chosen);
        return;
    }
    case IDC_OUTPUT_TO_FILE:
        enable_output(dialog, IsDlgButtonChecked(dialog, IDC_OUTPUT_TO_FILE) == BST_CHECKED);
        return;
    default: break;
    }
    // Both tests depend on the numeric order of the ids, with IDC_ALL_WINDOWS lowest in its group
    // and IDC_ALL_REPORTS highest. Renumbering the resources changes which buttons switch the
    // object field.
    if (id >= IDC_ALL_WINDOWS && id <= IDC_ALL_REPORTS) enable_object(dialog, false);
    if (id >= IDC_ONE_REPORT && id <= IDC_ONE_WINDOW) enable_object(dialog, true);
}

} // namespace

// WM_INITDIALOG only returns TRUE, which lets the system set the initial focus; the controls keep
// their template state until kInitMessage arrives. For WM_COMMAND the low word of wparam is the
// control id and the high word the notification code.
INT_PTR CALLBACK validation_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case kInitMessage: initialise(dialog); return TRUE;
    case WM_COMMAND: on_command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    default: return FALSE;
    }
}
