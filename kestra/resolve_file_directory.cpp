// Resolves the directory part of a file path and rewrites the path as the
// resolved directory, a backslash and the file name.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {
constexpr size_t kDirectoryChars = 511;
constexpr size_t kNameChars = 127;
} // namespace

int resolve_file_directory(char *path, size_t capacity) {
    if (!path || !*path) return 0;
    const char *cut = std::strrchr(path, '\\');
    if (!cut) cut = std::strrchr(path, '/');
    if (!cut) return 0;
    size_t dir_len = static_cast<size_t>(cut - path);
    if (dir_len > kDirectoryChars || std::strlen(cut + 1) > kNameChars) return 0;
    std::string dir(path, dir_len);
    std::string name(cut + 1);
    char local[kValueCapacity];
    if (!resolve_directory(dir.c_str(), local, 0)) return 0;
    std::string joined = std::string(local) + "\\" + name;
    return set_value(path, capacity, joined.c_str()) ? 1 : 0;
}
