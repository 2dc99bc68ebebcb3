// The newest version below a local-machine key: the greatest subkey name,
// versions compared by their dot-separated numeric components (so 10.00
// follows 9.05), names that are not versions byte by byte.
#include "kestra/kestra.hpp"

namespace {

constexpr DWORD kNameBuffer = 256;

// Compares two names as versions when both are digits and dots, else by bytes.
int compare_versions(const char *a, const char *b) {
    auto numeric = [](const char *s) {
        if (!*s) return false;
        for (; *s; ++s)
            if (!std::isdigit(static_cast<unsigned char>(*s)) && *s != '.') return false;
        return true;
    };
    if (!numeric(a) || !numeric(b)) return std::strcmp(a, b);
    while (*a || *b) {
        unsigned long x = std::strtoul(a, nullptr, 10), y = std::strtoul(b, nullptr, 10);
        if (x != y) return x < y ? -1 : 1;
        while (*a && *a != '.') ++a;
        while (*b && *b != '.') ++b;
        if (*a) ++a;
        if (*b) ++b;
    }
    return std::strcmp(a, b);
}

} // namespace

int find_newest_subkey(const char *key_path, char *name) {
    if (!name) return 0;
    name[0] = 0;
    HKEY root = nullptr;
    if (!key_path ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return 0;
    bool found = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, key_path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char buffer[kNameBuffer];
        for (DWORD index = 0; RegEnumKeyA(key, index, buffer, kNameBuffer) == ERROR_SUCCESS;
             ++index) {
            buffer[kNameBuffer - 1] = 0;
            if (index == 0 || compare_versions(buffer, name) > 0)
                std::memcpy(name, buffer, std::strlen(buffer) + 1);
            found = true;
        }
        RegCloseKey(key);
    }
    RegCloseKey(root);
    return found ? 1 : 0;
}
