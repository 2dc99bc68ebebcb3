/* Setting up the Win32 layer: by the program's start on Linux and by tests.
 *
 * Configuration lines (a file or one line at a time; '#' starts a comment):
 *   drive <letter> <directory>   Windows drive <letter>: is <directory>
 *   cwd <windows path>           current directory (default C:\)
 *   computer <name>              computer name (default: the host name, upper case)
 *   sysdir <windows path>        system directory (default C:\WINDOWS\system32)
 *   registry <file>              the registry file (lines KEY|NAME|TYPE|DATA or KEY)
 *   log <file>                   the event log (appended, one line per event)
 *   runner <program> [args...]   program that receives a started command line
 *   sleep real|log               whether Sleep waits (default: it only records)
 * Other keywords are left to other layers sharing the file.
 *
 * Registry file: "HKLM\SOFTWARE\X|PathName|REG_SZ|C:\ZNP\" (REG_SZ and
 * REG_EXPAND_SZ data as text, REG_DWORD decimal, REG_BINARY hex bytes); a
 * line holding only a key declares it.  Writes rewrite the file.
 *
 * User commands (script lines or terminal input):
 *   check <id> on|off   click <id>   press <id>   text <id> <value...>
 *   select <id> <item text> | select <id> #<index>   close   show   help
 *   answer ok|yes|no     (the reply to the message box just shown)
 *   browse <path>|cancel (the reply to the open-file dialog just shown)
 * A box or file dialog takes its reply from the next script line when that
 * line is an answer/browse command; otherwise an OK box is answered OK, a
 * Yes/No box No, a file dialog is cancelled (each noted in the log). */
#ifndef OUTSIDE_WIN32_W32_TESTING_H
#define OUTSIDE_WIN32_W32_TESTING_H

#include <cstdio>

#include "outside/win32/win32.h"

extern "C" {
/* Applies one configuration line; 0 when understood or left to another layer. */
int w32_configure_line(const char *line);
/* Applies every line of a configuration file; -1 when it cannot be read. */
int w32_configure_file(const char *path);
/* The module instance whose resources are in the resource script text;
 * null (with a message on stderr) when the script does not parse. */
HINSTANCE w32_module_instance(const char *resource_script);
/* Script mode: the commands of the text, one per line. */
void w32_set_script_text(const char *text);
/* Script mode from a file; -1 when it cannot be read. */
int w32_set_script_file(const char *path);
/* Terminal mode: commands read from `in`, the dialog shown on `out`. */
void w32_set_terminal(FILE *in, FILE *out);
/* The configured event log file, or null. */
const char *w32_event_log_path(void);
/* Appends one line to the event log (and, in terminal mode, shows it). */
void w32_log_event(const char *format, ...);
/* Maps a Windows path to the local file system; 0 when it cannot be mapped.
 * `create` allows a last component that does not exist yet. */
int w32_map_path(const char *windows_path, int create, char *local, size_t capacity);
/* The current cursor (for tests of the restore). */
HCURSOR w32_current_cursor(void);
}

#endif
