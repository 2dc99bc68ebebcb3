// Configuration, event log, environment, computer name, process creation
// and timed waits of the Win32 layer.
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "outside/win32/w32_internal.hpp"

// Holds the settings of the layer and the system calls that depend on them. A configuration line
// is split into a key and a rest and stored in the one Config object, which the other functions
// read at each call, so a change takes effect at once. Process starts and sleeps are written to
// the event log. They act for real only if the configuration asks for it; otherwise the caller
// just sees success.
extern char **environ;

namespace w32 {

Config &config() {
    static Config c;
    return c;
}

std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

bool iequals(const std::string &a, const std::string &b) {
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

} // namespace w32

using w32::config;

// Both strings must be non-null. A shorter string sorts first, because its ending zero is below
// any other character: Ab against aBc gives -1.
extern "C" int _stricmp(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

// Returns -1 only for a drive line without a letter or directory. Empty lines, comments and
// unknown keys give 0.
extern "C" int w32_configure_line(const char *raw) {
    std::string line = w32::trim(raw ? raw : "");
    if (line.empty() || line[0] == '#') return 0;
    std::istringstream in(line);
    std::string key;
    in >> key;
    std::string rest;
    std::getline(in, rest);
    rest = w32::trim(rest);
    w32::Config &c = config();
    if (key == "drive") {
        std::istringstream r(rest);
        std::string letter, dir;
        r >> letter;
        // The rest of the line is taken whole so that a directory may contain blanks: drive c
        // /tmp/a b maps C to /tmp/a b.
        std::getline(r, dir);
        dir = w32::trim(dir);
        if (letter.empty() || !std::isalpha(static_cast<unsigned char>(letter[0])) || dir.empty())
            return -1;
        c.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])))] = dir;
    } else if (key == "cwd") {
        c.cwd = rest;
    } else if (key == "computer") {
        c.computer = rest;
    } else if (key == "sysdir") {
        c.sysdir = rest;
    } else if (key == "registry") {
        c.registry_file = rest;
    } else if (key == "log") {
        c.log_file = rest;
    } else if (key == "runner") {
        // A new runner line replaces the old command. It is split at blanks, so a single argument
        // cannot contain one.
        c.runner.clear();
        std::istringstream r(rest);
        std::string word;
        while (r >> word) c.runner.push_back(word);
    } else if (key == "sleep") {
        c.real_sleep = (rest == "real");
    }
    return 0;
}

extern "C" int w32_configure_file(const char *path) {
    std::ifstream in(path);
    if (!in) return -1;
    std::string line;
    int status = 0;
    while (std::getline(in, line))
        if (w32_configure_line(line.c_str()) != 0) status = -1;
    return status;
}

extern "C" const char *w32_event_log_path(void) {
    // The pointer belongs to the configuration and holds until the log file setting changes.
    return config().log_file.empty() ? nullptr : config().log_file.c_str();
}

extern "C" void w32_log_event(const char *format, ...) {
    // Longer events are cut to 4095 characters and the terminating zero.
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!config().log_file.empty()) {
        // Opened and closed for each event, so a line has left this process's buffer when the call
        // returns.
        if (FILE *f = ::fopen(config().log_file.c_str(), "a")) {
            std::fprintf(f, "%s\n", text);
            std::fclose(f);
        }
    }
    if (w32::terminal_mode()) std::fprintf(w32::terminal_out(), "[event] %s\n", text);
}

extern "C" DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The exact name is tried first. Only then is the environment searched without regard to case,
    // so that path finds PATH.
    const char *value = std::getenv(name);
    if (!value) {
        size_t n = std::strlen(name);
        for (char **e = environ; e && *e; ++e) {
            // The length test keeps the look at position n inside the entry, and the equals sign
            // there makes sure the whole name is compared, not just its beginning.
            if (std::strlen(*e) > n && (*e)[n] == '=') {
                std::string head(*e, n);
                if (_stricmp(head.c_str(), name) == 0) {
                    value = *e + n + 1;
                    break;
                }
            }
        }
    }
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t len = std::strlen(value);
    // A result that does not fit returns the size with the terminating zero, success the length
    // without it: for abc, a size of 3 returns 4 and a size of 4 returns 3.
    if (!buffer || size < len + 1) return static_cast<DWORD>(len + 1);
    std::memcpy(buffer, value, len + 1);
    return static_cast<DWORD>(len);
}

extern "C" BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    std::string name = config().computer;
    if (name.empty()) {
        char host[256] = {0};
        // The buffer is zeroed and one byte is held back, so the name is terminated even when
        // gethostname cuts it.
        if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "LOCALHOST");
        for (char *p = host; *p; ++p)
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        name = host;
    }
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // As in GetEnvironmentVariableA, the size reported on failure counts the terminating zero and
    // the one on success does not.
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

extern "C" UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    const std::string &dir = config().sysdir;
    if (!buffer || size < dir.size() + 1) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

namespace {
// Handles handed out for started processes; CloseHandle accepts them.
int g_process_count = 0;
} // namespace

extern "C" BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES,
                               LPSECURITY_ATTRIBUTES, BOOL inherit, DWORD flags, LPVOID environment,
                               LPCSTR directory, LPSTARTUPINFOA startup,
                               LPPROCESS_INFORMATION info) {
    if ((!application && !command_line) || !startup || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char local[4096];
    // The application path is only mapped and checked for existence; what gets started is the
    // configured runner.
    if (application &&
        (!w32_map_path(application, 0, local, sizeof local) || access(local, F_OK) != 0)) {
        w32_log_event("createprocess failed application=\"%s\" error=2", application);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const char *title = (startup->lpTitle ? startup->lpTitle : "");
    w32_log_event("createprocess application=\"%s\" command=\"%s\" title=\"%s\" flags=0x%08x "
                  "startflags=0x%08x show=%u inherit=%d environment=%s directory=%s",
                  application ? application : "", command_line ? command_line : "", title,
                  static_cast<unsigned>(flags), static_cast<unsigned>(startup->dwFlags),
                  static_cast<unsigned>(startup->wShowWindow), inherit ? 1 : 0,
                  environment ? "given" : "inherited", directory ? directory : "inherited");
    std::printf("Process start: %s\n  title: %s\n", command_line ? command_line : application,
                title);
    // Flushed before the runner starts, so this text comes ahead of what the child writes to the
    // same output.
    std::fflush(stdout);
    // Without a runner or a command line nothing is started, yet the call goes on to report
    // success.
    if (!config().runner.empty() && command_line) {
        std::vector<char *> argv;
        for (std::string &w : config().runner) argv.push_back(&w[0]);
        // The whole command line is passed to the runner as one last argument, not split into
        // words.
        argv.push_back(command_line);
        // posix_spawnp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        w32_log_event("runner started pid=%d", static_cast<int>(pid));
    }
    ++g_process_count;
    // Made-up handles that differ for each start: the first process gets 0x7002 and its thread
    // 0x7003, the second 0x7004 and 0x7005.
    info->hProcess = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7000 + 2 * g_process_count));
    info->hThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7001 + 2 * g_process_count));
    // Also made up from the counter, 1001 for the first start; the runner's real process id
    // appears only in the log.
    info->dwProcessId = static_cast<DWORD>(1000 + g_process_count);
    info->dwThreadId = static_cast<DWORD>(2000 + g_process_count);
    return TRUE;
}

extern "C" void Sleep(DWORD milliseconds) {
    w32_log_event("sleep %u", static_cast<unsigned>(milliseconds));
    if (config().real_sleep) {
        struct timespec ts;
        ts.tv_sec = milliseconds / 1000;
        // Only the part below a second goes here, as nanosleep requires: 1500 ms becomes 1 s and
        // 500000000 ns.
        ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
        nanosleep(&ts, nullptr);
    }
}
