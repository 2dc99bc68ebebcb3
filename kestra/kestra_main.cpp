// Start of the front end on Linux: sets up the Win32 layer from a
// configuration file, loads the program's resources, takes the user's side
// from a script or the terminal, and calls WinMain.
//
//   kestra_exe [--config FILE] [--script FILE]
//
// Without --config the file named by KESTRA_CONFIG is used, if any.  The
// mount library reads its nodes from the same file and writes to the same
// event log unless ZNPMOUNT_CONFIG / ZNPMOUNT_LOG say otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestra/kestra.hpp"
#include "kestra/kestra_resources.h"
#include "outside/win32/w32_testing.h"

int main(int argc, char **argv) {
    const char *config = std::getenv("KESTRA_CONFIG");
    const char *script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            config = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--config FILE] [--script FILE]\n", argv[0]);
            return 2;
        }
    }
    if (config) {
        if (w32_configure_file(config) != 0) {
            std::fprintf(stderr, "%s: cannot use the configuration %s\n", argv[0], config);
            return 2;
        }
        setenv("ZNPMOUNT_CONFIG", config, 0);
    }
    if (const char *log = w32_event_log_path()) setenv("ZNPMOUNT_LOG", log, 0);
    HINSTANCE instance = w32_module_instance(kestra_resource_script());
    if (!instance) return 2;
    if (script) {
        if (w32_set_script_file(script) != 0) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", argv[0], script);
            return 2;
        }
    } else {
        w32_set_terminal(stdin, stdout);
    }
    char command_line[] = "";
    return WinMain(instance, nullptr, command_line, SW_SHOWNORMAL);
}
