// Shared state of the Win32 layer: configuration, the user-command driver,
// the last error, and the resource model of a module.
#ifndef OUTSIDE_WIN32_W32_INTERNAL_HPP
#define OUTSIDE_WIN32_W32_INTERNAL_HPP

#include <map>
#include <string>
#include <vector>

#include "outside/win32/w32_testing.h"

// The layer itself opens local files with the C run time.
#undef fopen

namespace w32 {

struct Config {
    std::map<char, std::string> drives; // upper-case letter -> directory
    std::string cwd = "C:\\";
    std::string computer;
    std::string sysdir = "C:\\WINDOWS\\system32";
    std::string registry_file;
    std::string log_file;
    std::vector<std::string> runner;
    bool real_sleep = false;
};
Config &config();

// One control of a dialog template.
struct ControlTemplate {
    std::string
        kind; // icon, rect, group, radio, check, static, list, edit, button, defbutton, combo
    std::string text;
    int id = -1;
    unsigned style = 0;
};
struct DialogTemplate {
    std::string name;
    std::string caption;
    std::string font;
    int font_size = 0;
    int width = 0, height = 0;
    unsigned style = 0;
    std::vector<ControlTemplate> controls;
};
struct Module {
    std::vector<DialogTemplate> dialogs;
    std::map<unsigned, std::string> strings;
    std::vector<std::string> icons;
};
// Parses a resource script; false with a message in `error`.
bool parse_resource_script(const std::string &text, Module &module, std::string &error);
const Module *module_of(HINSTANCE instance);
const DialogTemplate *find_dialog(const Module &module, const char *name);

// The user's side: the next command line; false when there is none left.
bool next_command(std::string &line);
// A reply taken from the next script line when it begins with `keyword`
// (script mode), or asked on the terminal with `prompt` (terminal mode).
// False when there is none.
bool take_reply(const char *keyword, const char *prompt, std::string &reply);
bool terminal_mode();
FILE *terminal_out();

// Dialog model services used by the common dialog.
HWND create_dialog(const DialogTemplate &tmpl, HWND owner, DLGPROC proc, LPARAM init);
void show_dialogs();

// Trims blanks at both ends.
std::string trim(const std::string &s);
bool iequals(const std::string &a, const std::string &b);
void set_error_from_errno(int err);

} // namespace w32

#endif
