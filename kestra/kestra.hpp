// The validation front end: its process-wide state and its routines.
// One dialog per process, one thread.
#ifndef KESTRA_KESTRA_HPP
#define KESTRA_KESTRA_HPP

#include "kestra/kplatform.hpp"

namespace kestra {

// A value of the program holds 255 characters; a line of the parameter file
// keeps 254, so values read from the dialog are limited to 254 as well.
constexpr int kValueCapacity = 256;
constexpr int kLineChars = 254;
constexpr int kParameterLines = 14;
constexpr int kProjectValues = 8;
constexpr int kNodeCapacity = 128;
constexpr int kPathCapacity = 1024;
constexpr UINT kInitMessage = WM_USER + 100; // 1124

// Message texts of the string table.
enum : UINT {
    IDS_ENV_PROBLEM = 501,
    IDS_CONFLICT_HEAD = 503,
    IDS_CONFLICT_TAIL = 504,
    IDS_NO_HELP_FILE = 505,
    IDS_HELP_PROBLEM = 506,
    IDS_DATA_ENTRY = 508,
    IDS_BATCH_PROBLEM = 514,
    IDS_READ_PARAMS = 515,
    IDS_DATA_FILE_PROBLEM = 516,
    IDS_WRITE_PARAMS = 517,
    IDS_NO_RIRORA = 518,
    IDS_CREATE_PROCESS = 520,
    IDS_PATH_LOST = 522,
    IDS_ACCESS_PROBLEM = 523,
    IDS_DEFAULT_ENTRY = 524,
    IDS_OUTPUT_DIR = 526,
    IDS_NO_PATHNAME = 533,
    IDS_SETUP_PROBLEM = 534,
    IDS_PATH_SYNTAX = 535,
    IDS_PATH_PROBLEM = 536,
    IDS_PATH_MISSING = 537,
};

// Control ids of the dialog template "kestra_exe".
enum : int {
    IDC_BROWSE = 202,
    IDC_TASK_GROUP = 204,
    IDC_TASK_PID = 301,
    IDC_TASK_PFD = 302,
    IDC_TASK_VRK = 303,
    IDC_PROJECTS = 110,
    IDC_ALL_WINDOWS = 1023,
    IDC_ALL_DOMAINS = 1024,
    IDC_ALL = 1025,
    IDC_FULL = 1026,
    IDC_SHORT = 1027,
    IDC_ALL_REPORTS = 1028,
    IDC_ONE_REPORT = 1029,
    IDC_ONE_DOMAIN = 1030,
    IDC_ONE_IMPORT = 1031,
    IDC_ONE_WINDOW = 1032,
    IDC_RUN_SILENT = 1034,
    IDC_OUTPUT_TO_FILE = 1035,
    IDC_OUTPUT_FILE = 1036,
    IDC_OUTPUT_LABEL = 1037,
    IDC_OBJECT_LABEL = 1049,
    IDC_OBJECT = 1050,
    IDC_HELP_BUTTON = 3,
    IDC_FILE_NAME = 1152,
};

// The 14 lines of the parameter file, in file order.
struct run_parameters {
    char app_bin_dir[kValueCapacity];
    char resource_dir[kValueCapacity];
    char ref_data_dir[kValueCapacity];
    char project_dir[kValueCapacity];
    char project_address[kValueCapacity];
    char language[kValueCapacity];
    char graphics_option[kValueCapacity];
    char reserved_line[kValueCapacity];
    char validation_type[kValueCapacity];
    char output_file[kValueCapacity];
    char validate_object[kValueCapacity];
    char run_silent[kValueCapacity];
    char selected_project[kValueCapacity];
    char output_to_file[kValueCapacity];
};

// The eight values of a graphics project file, in file order.
struct graphics_project {
    char GEN_RDB[kValueCapacity];
    char PID_RDB[kValueCapacity];
    char PID_FORMS[kValueCapacity];
    char PID_MENUS[kValueCapacity];
    char PFD_RDB[kValueCapacity];
    char PFD_FORMS[kValueCapacity];
    char PFD_MENUS[kValueCapacity];
    char extra_dir[kValueCapacity];
};

struct front_end_state {
    HINSTANCE instance = nullptr;
    run_parameters params{};
    graphics_project project{};
    int default_project = 1;
    int run_flag = 0;
    char bin_dir[kValueCapacity] = {0};
    char task_code[4] = {0};
    // Nodes whose directories may be mounted (the mount setting).
    std::vector<std::string> mount_nodes;
    // Exit code of the program: 0 unless a step failed.
    int exit_code = 0;
};
extern front_end_state g_front;

// Line `index` (0-based) of the parameter file and its field name.
char *parameter_line(run_parameters &p, int index);
const char *parameter_name(int index);
// Value `index` (0-based) of a graphics project and its name.
char *project_value(graphics_project &g, int index);
const char *project_value_name(int index);

// ---- Shared helpers (internal.cpp) ----
// Empty, or beginning with a space.
bool is_blank(const char *value);
// Text `id` of the string table ("" when missing).
std::string load_text(UINT id);
// A task-modal box without owner, text and caption from the string table.
int show_box(UINT text_id, UINT caption_id, UINT style);
// The same with a composed text.
int show_text_box(const std::string &text, UINT caption_id, UINT style);
// An error box with the system's text for `code` under caption `caption_id`.
void show_system_error(DWORD code, UINT caption_id);
// Copies text into a value buffer; false (buffer unchanged) when it does not fit.
bool set_value(char *value, size_t capacity, const char *text);
// Reads one line of at most kLineChars characters without its line break;
// the rest of a longer line is skipped.  False at the end of the file.
bool read_value_line(FILE *file, char *value);
// "%s%s" when dir ends with a backslash, else "%s\%s".
std::string join_directory(const char *dir, const char *name);
// Reads the first eight lines of a graphics project file into `project`
// (values not in the file are empty).  False when it cannot be opened.
bool read_project_file(const char *path, graphics_project &project);
// A value may go into a batch file: no control character, none of
// & | < > ^ " %, and no space when it stands as a command-line argument.
bool batch_value_safe(const char *value, bool is_argument);
// Shows the data-entry box naming the field.
void report_unsafe_value(const char *field);
// Whether a node's directories may be mounted.
bool mount_allowed(const char *node);

// Shows the wait cursor for the lifetime of the object, then the previous one.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    HCURSOR previous_;
};

} // namespace kestra

// ---- The routines of the front end ----
int load_settings(void);
int save_settings(void);
int check_environment_conflict(const char *name, const char *value);
int split_directory_spec(const char *dir_path, char *node, char *path);
// `local` has room for kValueCapacity characters.
int resolve_directory(const char *dir_path, char *local, int report);
// `path` has room for `capacity` characters.
int resolve_file_directory(char *path, size_t capacity);
int browse_output_file(HWND owner, HINSTANCE instance, char *chosen, const char *initial_dir,
                       const char *default_name);
int append_filter_pair(char *filter, size_t capacity, const char *display, const char *pattern,
                       int at_start);
INT_PTR pick_directory(HWND owner, HINSTANCE instance, char *directory, const char *initial_dir);
UINT_PTR CALLBACK pick_directory_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int write_environment_batch(void);
LONG register_graphics_host(void);
int find_newest_subkey(const char *key_path, char *name);
int graphics_host_key_present(void);
INT_PTR CALLBACK validation_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Writes and starts the job batch file after the dialog closed with OK.
int start_validation_job(void);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);

#endif
