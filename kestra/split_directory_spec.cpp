// Splits a directory path into a node and a path.  Accepted forms, tested
// in order: \\node\path when a colon follows (node up to the next
// backslash), \\server\share... as a path of this computer, \dir on the
// current drive, a drive letter with a rooted path or nothing, and
// node:path with a node of more than one character.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool copy_into(char *out, size_t capacity, const char *text, size_t n) {
    if (n + 1 > capacity) return false;
    std::memcpy(out, text, n);
    out[n] = 0;
    return true;
}

} // namespace

int split_directory_spec(const char *dir_path, char *node, char *path) {
    if (!node || !path) return 0;
    node[0] = 0;
    path[0] = 0;
    if (!dir_path || !*dir_path) return 0;
    size_t len = std::strlen(dir_path);
    if (len >= static_cast<size_t>(kPathCapacity)) return 0;
    bool ok = false;
    if (dir_path[0] == '\\' && dir_path[1] == '\\') {
        const char *rest = dir_path + 2;
        if (std::strchr(rest, ':')) {
            const char *slash = std::strchr(rest, '\\');
            size_t n = slash ? static_cast<size_t>(slash - rest) : std::strlen(rest);
            ok = copy_into(node, kNodeCapacity, rest, n) &&
                 copy_into(path, kPathCapacity, slash ? slash + 1 : "",
                           slash ? std::strlen(slash + 1) : 0);
        } else {
            DWORD size = kNodeCapacity;
            ok = GetComputerNameA(node, &size) && copy_into(path, kPathCapacity, dir_path, len);
        }
    } else if (dir_path[0] == '\\' && letter(dir_path[1])) {
        ok = copy_into(path, kPathCapacity, dir_path, len);
    } else if (letter(dir_path[0]) && dir_path[1] == ':' &&
               (dir_path[2] == '\\' || dir_path[2] == 0)) {
        ok = copy_into(path, kPathCapacity, dir_path, len);
    } else if (letter(dir_path[0])) {
        const char *colon = std::strchr(dir_path, ':');
        if (colon && colon - dir_path > 1)
            ok = copy_into(node, kNodeCapacity, dir_path, static_cast<size_t>(colon - dir_path)) &&
                 copy_into(path, kPathCapacity, colon + 1, std::strlen(colon + 1));
    }
    if (!ok) {
        node[0] = 0;
        path[0] = 0;
    }
    return ok ? 1 : 0;
}
