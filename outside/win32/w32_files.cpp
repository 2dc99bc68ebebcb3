// Windows paths on the local file system: drive letters mapped by the
// configuration, case-insensitive lookup component by component, the
// Windows text mode of the C run time (CRLF), directory enumeration, the
// file probe and the system's error texts.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outside/win32/w32_internal.hpp"

namespace {

// Last failure code, shared by the functions below and read through GetLastError. They write it
// only when they fail, so a successful call leaves an older code in place.
DWORD g_last_error = 0;

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Runs of separators and leading or trailing ones yield no empty component: "\a\\b/" gives "a" and
// "b". Whether the path was absolute is lost here, so w32_map_path settles the root before calling
// this.
std::vector<std::string> split_components(const std::string &path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (is_sep(c)) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The entry of `dir` whose name equals `name` ignoring case (exact first).
bool find_entry(const std::string &dir, const std::string &name, std::string &found) {
    struct stat st;
    std::string exact = (dir == "/" ? std::string() : dir) + "/" + name;
    // lstat does not follow links, so a link whose target is missing still counts as an existing
    // entry. A hit here also saves scanning the directory.
    if (lstat(exact.c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR *d = opendir(dir.c_str());
    if (!d) return false;
    bool ok = false;
    std::vector<std::string> matches;
    while (struct dirent *e = readdir(d))
        if (_stricmp(e->d_name, name.c_str()) == 0) matches.push_back(e->d_name);
    closedir(d);
    if (!matches.empty()) {
        // On a case-sensitive file system several names can match. readdir gives no fixed order,
        // so sorting makes the choice repeatable: of "Readme" and "README", byte order picks
        // "README".
        std::sort(matches.begin(), matches.end());
        found = matches.front();
        ok = true;
    }
    return ok;
}

} // namespace

namespace w32 {
// Translates errno after a failed local call. A directory opened for writing (EISDIR) and a
// read-only file system are both reported as access denied, which is also the answer for any errno
// not listed.
void set_error_from_errno(int err) {
    switch (err) {
    case ENOENT: g_last_error = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: g_last_error = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: g_last_error = ERROR_ACCESS_DENIED; break;
    case ENOMEM: g_last_error = ERROR_NOT_ENOUGH_MEMORY; break;
    case ENAMETOOLONG: g_last_error = ERROR_INVALID_NAME; break;
    default: g_last_error = ERROR_ACCESS_DENIED; break;
    }
}
} // namespace w32

extern "C" DWORD GetLastError(void) { return g_last_error; }
extern "C" void SetLastError(DWORD code) { g_last_error = code; }

// Turns a Windows path into a local one in three steps: choose the root and the remainder, resolve
// "." and ".." on the text, then walk the directories to find the real spelling of each name.
// Returns 1 with `local` filled, or 0 with the last error set and `local` untouched. With `create`
// set, the final component alone may be missing.
extern "C" int w32_map_path(const char *windows_path, int create, char *local, size_t capacity) {
    if (!windows_path || !*windows_path || !local || capacity == 0) {
        g_last_error = ERROR_INVALID_NAME;
        return 0;
    }
    const w32::Config &c = w32::config();
    std::string path = windows_path;
    std::string root;
    std::string rest;
    // Drives are looked up by capital letter, so "c:" and "C:" reach the same root. The cast keeps
    // a negative char from reaching toupper, where it would be undefined.
    auto drive_root = [&](char letter, std::string &out) {
        auto it =
            c.drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
        if (it == c.drives.end()) return false;
        out = it->second;
        return true;
    };
    // Tested before the double-separator case, so a path starting with "//" is taken as local,
    // while one starting with two backslashes is refused as a network path.
    if (path[0] == '/') { // a local path given in the form of this system
        root = "/";
        rest = path;
    } else if (path.size() >= 2 && is_sep(path[0]) && is_sep(path[1])) {
        g_last_error = ERROR_BAD_NETPATH; // network shares are reached only through a mount
        return 0;
    } else if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
               path[1] == ':') {
        if (!drive_root(path[0], root)) {
            g_last_error = ERROR_PATH_NOT_FOUND;
            return 0;
        }
        rest = path.substr(2);
        if (rest.empty() ||
            !is_sep(rest[0])) { // drive-relative: the drive's current directory is its root
            // The current directory applies only if it lies on the named drive. With cwd
            // "C:\work", "C:a.txt" becomes "\work\a.txt", while "D:a.txt" stays "a.txt" and is
            // looked up from the root of D.
            if (std::toupper(static_cast<unsigned char>(c.cwd[0])) ==
                    std::toupper(static_cast<unsigned char>(path[0])) &&
                c.cwd.size() > 2)
                rest = c.cwd.substr(2) + "\\" + rest;
        }
    } else {
        std::string cwd = c.cwd;
        if (cwd.size() < 2 || cwd[1] != ':' || !drive_root(cwd[0], root)) {
            g_last_error = ERROR_PATH_NOT_FOUND;
            return 0;
        }
        // A single leading separator means the root of the current drive; anything else is
        // appended to the current directory. With cwd "C:\work", "\a" stays "\a" and "a" becomes
        // "\work\a".
        rest = is_sep(path[0]) ? path : cwd.substr(2) + "\\" + path;
    }
    std::vector<std::string> parts;
    for (const std::string &p : split_components(rest)) {
        if (p == ".") continue;
        if (p == "..") {
            // A ".." at the top is dropped, so it cannot climb above the drive's root: "C:\..\a"
            // gives just "a". This happens before any lookup, so in "x\..\a" the directory x need
            // not exist.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(p);
    }
    // Trailing slashes are removed so that joining adds exactly one, but a root of "/" is kept. If
    // no components follow, this root is the result and its existence is not checked.
    std::string cur = root;
    while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string found;
        // The name found on disk replaces the one asked for, so creating "LOG.TXT" where "log.txt"
        // exists reuses the existing file.
        if (find_entry(cur, parts[i], found)) {
            cur = (cur == "/" ? "" : cur) + "/" + found;
        } else if (create && i + 1 == parts.size()) {
            cur = (cur == "/" ? "" : cur) + "/" + parts[i];
        } else {
            // As on Windows, a missing last component is a missing file, and a missing earlier one
            // is a missing path.
            g_last_error = (i + 1 == parts.size()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            return 0;
        }
    }
    if (cur.size() + 1 > capacity) {
        g_last_error = ERROR_INVALID_NAME;
        return 0;
    }
    std::memcpy(local, cur.c_str(), cur.size() + 1);
    return 1;
}

// ---- Windows text mode on top of a local stream ----
namespace {

// State behind a text-mode stream, which owns both this object and `file`. Once `ended` is set,
// reads return nothing more, even if bytes follow in the file.
struct TextStream {
    FILE *file;
    bool ended;
};

// Read callback: CRLF becomes a single '\n', a lone '\r' passes through, and byte 0x1A ends the
// text as Ctrl-Z does on Windows. The bytes "a\r\nb" arrive as the three characters "a\nb".
// Returning 0 signals the end.
ssize_t text_read(void *cookie, char *buf, size_t size) {
    TextStream *s = static_cast<TextStream *>(cookie);
    size_t n = 0;
    while (n < size && !s->ended) {
        int c = std::fgetc(s->file);
        if (c == EOF || c == 0x1A) {
            s->ended = true;
            break;
        }
        if (c == '\r') {
            // Looking ahead in the underlying stream, not in `buf`, keeps a CRLF pair together
            // even when it straddles two reads. One pushed-back character is enough for this.
            int d = std::fgetc(s->file);
            if (d == '\n') {
                c = '\n';
            } else if (d != EOF) {
                std::ungetc(d, s->file);
            }
        }
        buf[n++] = static_cast<char>(c);
    }
    return static_cast<ssize_t>(n);
}

ssize_t text_write(void *cookie, const char *buf, size_t size) {
    TextStream *s = static_cast<TextStream *>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] == '\n' && std::fputc('\r', s->file) == EOF) return -1;
        if (std::fputc(buf[i], s->file) == EOF) return -1;
    }
    // The count is of the caller's bytes, not those written: "a\n" puts three bytes in the file
    // but returns 2. Counting the added '\r' would exceed `size`.
    return static_cast<ssize_t>(size);
}

// Runs when the text stream is closed. It closes the inner file, which flushes it, and frees the
// state, so callers need just one fclose.
int text_close(void *cookie) {
    TextStream *s = static_cast<TextStream *>(cookie);
    int r = std::fclose(s->file);
    delete s;
    return r;
}

} // namespace

extern "C" FILE *w32_fopen(const char *path, const char *mode) {
    if (!path || !mode) {
        errno = EINVAL;
        g_last_error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    // Only "w" and "a" may name a file that does not exist yet; for "r" the path lookup itself
    // fails, with errno set to ENOENT.
    bool create = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    char local[4096];
    if (!w32_map_path(path, create ? 1 : 0, local, sizeof local)) {
        errno = ENOENT;
        return nullptr;
    }
    std::string m;
    bool binary = false;
    for (const char *p = mode; *p; ++p) {
        if (*p == 'b')
            binary = true;
        else if (*p != 't')
            m += *p;
    }
    // The letters 'b' and 't' are stripped and the local file is opened as binary, so line ends
    // are converted in the callbacks alone: "rt" becomes "rb" here and "r" for the wrapper.
    FILE *f = std::fopen(local, (m + "b").c_str());
    if (!f) {
        w32::set_error_from_errno(errno);
        return nullptr;
    }
    if (binary) return f;
    // There is no seek callback, so a text-mode stream cannot be repositioned; binary mode returns
    // the plain stream, which can.
    cookie_io_functions_t io{text_read, text_write, nullptr, text_close};
    TextStream *s = new TextStream{f, false};
    FILE *t = fopencookie(s, m.c_str(), io);
    if (!t) {
        std::fclose(f);
        delete s;
        g_last_error = ERROR_NOT_ENOUGH_MEMORY;
    }
    return t;
}

extern "C" int _access(const char *path, int mode) {
    char local[4096];
    if (!w32_map_path(path, 0, local, sizeof local)) return -1;
    int how = F_OK;
    // Bit 2 asks for write and bit 4 for read permission, so 6 asks for both and 0 tests existence
    // only.
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return access(local, how) == 0 ? 0 : -1;
}

// ---- Directory enumeration ----
namespace {

// Matches the whole name, ignoring case. A '*' tries every remaining tail of the name, including
// the empty one, so "a*" matches "a"; for "*.txt" and "b.txt", the second tail, ".txt", succeeds.
// A '?' needs exactly one character.
bool wildcard_match(const char *pat, const char *name) {
    if (*pat == 0) return *name == 0;
    if (*pat == '*') {
        for (const char *n = name;; ++n) {
            if (wildcard_match(pat + 1, n)) return true;
            if (*n == 0) return false;
        }
    }
    if (*name == 0) return false;
    if (*pat == '?' || std::tolower(static_cast<unsigned char>(*pat)) ==
                           std::tolower(static_cast<unsigned char>(*name)))
        return wildcard_match(pat + 1, name + 1);
    return false;
}

// A search handle points to one of these. The names are collected once by FindFirstFileA, so later
// changes in the directory do not show up in FindNextFileA.
struct Search {
    std::vector<std::pair<std::string, bool>> names; // name, is directory
    size_t next = 0;
};

// The name and its terminator must fit cFileName; FindFirstFileA ensures this by skipping names of
// MAX_PATH or more bytes. Fields other than the attributes and name are left zero.
void fill_find_data(const std::pair<std::string, bool> &entry, LPWIN32_FIND_DATAA data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.second ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    std::memcpy(data->cFileName, entry.first.c_str(), entry.first.size() + 1);
}

} // namespace

extern "C" HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data) {
        g_last_error = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    std::string p = pattern;
    size_t cut = p.find_last_of("\\/");
    // The separator stays with the directory: "C:\*.txt" must look in "C:\", because a bare "C:"
    // would mean the current directory on that drive.
    std::string dir = (cut == std::string::npos) ? std::string(".") : p.substr(0, cut + 1);
    std::string name = (cut == std::string::npos) ? p : p.substr(cut + 1);
    char local[4096];
    if (!w32_map_path(dir.c_str(), 0, local, sizeof local)) {
        // Replaces the mapping's own code, which would be "file not found" if the last directory
        // were missing; here that is a missing path.
        g_last_error = ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    DIR *d = opendir(local);
    if (!d) {
        g_last_error = ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    Search *s = new Search;
    while (struct dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (std::strlen(e->d_name) >= MAX_PATH) continue;
        if (!wildcard_match(name.c_str(), e->d_name)) continue;
        std::string full = std::string(local) + "/" + e->d_name;
        struct stat st;
        // stat follows links, so a link to a directory is listed as a directory. An entry that
        // cannot be examined is listed as a normal file.
        bool is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        s->names.emplace_back(e->d_name, is_dir);
    }
    closedir(d);
    // Gives a fixed order whatever readdir returns. Names differing only in case are separated by
    // byte order.
    std::sort(s->names.begin(), s->names.end(), [](const auto &a, const auto &b) {
        int c = _stricmp(a.first.c_str(), b.first.c_str());
        return c != 0 ? c < 0 : a.first < b.first;
    });
    if (s->names.empty()) {
        delete s;
        g_last_error = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    fill_find_data(s->names[0], data);
    // Entry 0 has just been delivered. The caller now owns the search and must release it with
    // FindClose.
    s->next = 1;
    return static_cast<HANDLE>(s);
}

extern "C" BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data) {
    if (!search || search == INVALID_HANDLE_VALUE || !data) {
        g_last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    Search *s = static_cast<Search *>(search);
    if (s->next >= s->names.size()) {
        g_last_error = ERROR_NO_MORE_FILES;
        return FALSE;
    }
    fill_find_data(s->names[s->next++], data);
    return TRUE;
}

extern "C" BOOL FindClose(HANDLE search) {
    if (!search || search == INVALID_HANDLE_VALUE) {
        g_last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    delete static_cast<Search *>(search);
    return TRUE;
}

// ---- The file probe ----
extern "C" HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style) {
    if (!path || !info) {
        g_last_error = ERROR_INVALID_PARAMETER;
        return HFILE_ERROR;
    }
    std::memset(info, 0, sizeof *info);
    info->cBytes = sizeof *info;
    char local[4096];
    if (!w32_map_path(path, 0, local, sizeof local)) {
        info->nErrCode = static_cast<WORD>(g_last_error);
        return HFILE_ERROR;
    }
    if (style != OF_READ) {
        g_last_error = ERROR_INVALID_PARAMETER;
        return HFILE_ERROR;
    }
    int fd = open(local, O_RDONLY);
    if (fd < 0) {
        w32::set_error_from_errno(errno);
        info->nErrCode = static_cast<WORD>(g_last_error);
        return HFILE_ERROR;
    }
    struct stat st;
    // open with O_RDONLY succeeds on a directory, so directories have to be turned away here,
    // after closing the descriptor.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        g_last_error = ERROR_ACCESS_DENIED;
        return HFILE_ERROR;
    }
    // Keeps the path as the caller wrote it, not the local one, cut short if it does not fit.
    std::snprintf(info->szPathName, sizeof info->szPathName, "%s", path);
    return fd;
}

extern "C" HFILE _lclose(HFILE file) {
    if (file < 0 || close(file) != 0) {
        g_last_error = ERROR_INVALID_HANDLE;
        return HFILE_ERROR;
    }
    return 0;
}

// ---- Error texts ----
namespace {
// Returns static text, or nullptr for codes not listed, such as ERROR_NO_MORE_FILES;
// FormatMessageA then fails with ERROR_INVALID_PARAMETER.
const char *system_text(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.\r\n";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.\r\n";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.\r\n";
    case ERROR_ACCESS_DENIED: return "Access is denied.\r\n";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.\r\n";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough storage is available to process this command.\r\n";
    case ERROR_BAD_NETPATH: return "The network path was not found.\r\n";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.\r\n";
    case ERROR_INVALID_NAME:
        return "The filename, directory name, or volume label syntax is incorrect.\r\n";
    default: return nullptr;
    }
}
} // namespace

extern "C" DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD id, DWORD, LPSTR buffer, DWORD size,
                                void *) {
    const char *text = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? system_text(id) : nullptr;
    if (!text || !buffer) {
        g_last_error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    size_t len = std::strlen(text);
    // With this flag `buffer` is really the address of a char pointer, which receives a malloc'ed
    // copy for the caller to release with LocalFree. `size` is not consulted.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char *copy = static_cast<char *>(std::malloc(len + 1));
        if (!copy) {
            g_last_error = ERROR_NOT_ENOUGH_MEMORY;
            return 0;
        }
        std::memcpy(copy, text, len + 1);
        *reinterpret_cast<char **>(buffer) = copy;
        return static_cast<DWORD>(len);
    }
    // The returned length excludes the terminator, but the buffer must hold it: "Access is
    // denied." with its CRLF returns 19 and needs 20 bytes.
    if (size < len + 1) {
        g_last_error = ERROR_BUFFER_OVERFLOW;
        return 0;
    }
    std::memcpy(buffer, text, len + 1);
    return static_cast<DWORD>(len);
}

// Counterpart of the malloc in FormatMessageA, so the two must change together. Null is accepted,
// and the null result means success.
extern "C" HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

// Checks the handle but releases nothing: searches end with FindClose and files from OpenFile with
// _lclose.
extern "C" BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        g_last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}
