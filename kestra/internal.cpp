// Shared helpers of the front end: the state, message boxes from the string
// table, the line reader of the parameter and project files, the separator
// rule of directory joins, the check of values bound for batch files, the
// mount setting and the wait cursor.
#include "kestra/kestra.hpp"

namespace kestra {

// Holds the one state object the front end shares, with the small routines around it. Files are
// read line by line through read_value_line, and parameter_line and project_value turn a line
// number into the buffer that receives it. The message boxes end in show_text_box, whose caption
// comes from load_text; that reads g_front.instance, so the instance must be set before a box is
// shown. mount_allowed consults g_front.mount_nodes, so the list must be filled before directories
// are resolved.
front_end_state g_front;

namespace {
// Index i here must name the same field as index i in parameter_line; the order is also that of
// the file's lines, so a change touches both tables.
constexpr const char *kParameterNames[kParameterLines] = {
    "app_bin_dir",     "resource_dir",    "ref_data_dir",     "project_dir",     "project_address",
    "language",        "graphics_option", "reserved_line",    "validation_type", "output_file",
    "validate_object", "run_silent",      "selected_project", "output_to_file"};
constexpr const char *kProjectNames[kProjectValues] = {"GEN_RDB",   "PID_RDB",  "PID_FORMS",
                                                       "PID_MENUS", "PFD_RDB",  "PFD_FORMS",
                                                       "PFD_MENUS", "extra_dir"};
} // namespace

// The table is rebuilt on each call because it points into the caller's p; the result lives only
// as long as p. An index outside 0 to 13 gives null.
char *parameter_line(run_parameters &p, int index) {
    char *const lines[kParameterLines] = {p.app_bin_dir,      p.resource_dir,    p.ref_data_dir,
                                          p.project_dir,      p.project_address, p.language,
                                          p.graphics_option,  p.reserved_line,   p.validation_type,
                                          p.output_file,      p.validate_object, p.run_silent,
                                          p.selected_project, p.output_to_file};
    return (index >= 0 && index < kParameterLines) ? lines[index] : nullptr;
}

const char *parameter_name(int index) {
    return (index >= 0 && index < kParameterLines) ? kParameterNames[index] : "";
}

char *project_value(graphics_project &g, int index) {
    char *const values[kProjectValues] = {g.GEN_RDB, g.PID_RDB,   g.PID_FORMS, g.PID_MENUS,
                                          g.PFD_RDB, g.PFD_FORMS, g.PFD_MENUS, g.extra_dir};
    return (index >= 0 && index < kProjectValues) ? values[index] : nullptr;
}

const char *project_value_name(int index) {
    return (index >= 0 && index < kProjectValues) ? kProjectNames[index] : "";
}

// A leading space is enough: " C:\data" counts as blank although text follows.
bool is_blank(const char *value) { return !value || value[0] == 0 || value[0] == ' '; }

std::string load_text(UINT id) {
    char text[1024];
    int n = LoadStringA(g_front.instance, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

int show_text_box(const std::string &text, UINT caption_id, UINT style) {
    std::string caption = load_text(caption_id);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), style | MB_TASKMODAL);
}

int show_box(UINT text_id, UINT caption_id, UINT style) {
    return show_text_box(load_text(text_id), caption_id, style);
}

void show_system_error(DWORD code, UINT caption_id) {
    char *text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own memory in text, hence the cast;
    // it must go back through LocalFree after the copy. IGNORE_INSERTS leaves placeholders such as
    // %1 alone, as no arguments are passed.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string shown = (n > 0 && text) ? std::string(text) : std::string();
    if (text) LocalFree(text);
    show_text_box(shown, caption_id, MB_OK | MB_ICONERROR);
}

bool set_value(char *value, size_t capacity, const char *text) {
    size_t n = std::strlen(text);
    // The terminator needs room too: 255 characters fit a capacity of 256, 256 do not.
    if (n + 1 > capacity) return false;
    std::memcpy(value, text, n + 1);
    return true;
}

bool read_value_line(FILE *file, char *value) {
    // Room for 254 characters, the line break and the terminator. A line of 255 fills the buffer
    // without its break, so n is 255 and the cut below applies; a last line of 254 without a break
    // is kept whole.
    char buf[kLineChars + 2];
    if (!std::fgets(buf, sizeof buf, file)) return false;
    size_t n = std::strlen(buf);
    bool complete = n > 0 && buf[n - 1] == '\n';
    if (complete) buf[--n] = 0;
    if (!complete && n > kLineChars) {
        // An over-long line: keep its first characters, skip the rest of it.
        buf[kLineChars] = 0;
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {}
    }
    std::memcpy(value, buf, std::strlen(buf) + 1);
    return true;
}

std::string join_directory(const char *dir, const char *name) {
    size_t n = std::strlen(dir);
    if (n > 0 && dir[n - 1] == '\\') return std::string(dir) + name;
    return std::string(dir) + "\\" + name;
}

bool read_project_file(const char *path, graphics_project &project) {
    FILE *f = fopen(path, "r");
    if (!f) return false;
    // Zeroed first, so a file of three lines leaves the other five values empty instead of keeping
    // those of an earlier project.
    graphics_project read{};
    for (int i = 0; i < kProjectValues; ++i)
        if (!read_value_line(f, project_value(read, i))) break;
    std::fclose(f);
    project = read;
    return true;
}

bool batch_value_safe(const char *value, bool is_argument) {
    // Bytes are taken as unsigned, otherwise accented characters could be negative and fail the
    // control-character test.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(value); *p; ++p) {
        if (*p < 0x20 || *p == 0x7F) return false;
        if (std::strchr("&|<>^\"%", *p)) return false;
        if (is_argument && *p == ' ') return false;
    }
    return true;
}

void report_unsafe_value(const char *field) {
    show_text_box(load_text(IDS_DATA_ENTRY) + ": " + field, IDS_BATCH_PROBLEM,
                  MB_OK | MB_ICONERROR);
}

bool mount_allowed(const char *node) {
    for (const std::string &allowed : g_front.mount_nodes)
        if (_stricmp(allowed.c_str(), node) == 0) return true;
    return false;
}

// SetCursor returns the cursor it replaces, which the destructor puts back on every way out of the
// scope.
WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
WaitCursor::~WaitCursor() { SetCursor(previous_); }

} // namespace kestra
