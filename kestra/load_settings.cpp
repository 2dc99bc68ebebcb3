// Loads the settings: the product's bin directory from the registry, the
// 14 lines of the parameter file, the project address from the environment
// and the setting of the nodes that may be mounted.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

constexpr const char *kProductKey = "SOFTWARE\\Vornhal\\ZNP2D\\CurrentVersion";
constexpr DWORD kPathBuffer = 2048;

// A string value of an open key, terminated and length-checked; false for a
// missing value, another type, or one longer than capacity - 1 characters.
bool read_string_value(HKEY key, const char *name, char *out, size_t capacity) {
    char data[kPathBuffer + 1];
    DWORD type = 0;
    DWORD size = kPathBuffer;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size) !=
        ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    data[size < kPathBuffer ? size : kPathBuffer] = 0;
    return set_value(out, capacity, data);
}

// Reads one environment variable whole (size query, then the read).
bool read_environment(const char *name, std::string &value) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return false;
    char *buffer = static_cast<char *>(std::malloc(size));
    if (!buffer) return false;
    DWORD n = GetEnvironmentVariableA(name, buffer, size);
    bool ok = n > 0 && n < size;
    if (ok) value.assign(buffer, n);
    std::free(buffer);
    return ok;
}

void build_project_address() {
    std::string address, file;
    if (!read_environment("PROJ_ADDR", address) || !read_environment("PROJ_FILE", file)) return;
    std::string joined =
        (!file.empty() && file[0] == '/') ? address + ":" + file : "\\\\" + address + "\\" + file;
    set_value(g_front.params.project_address, kValueCapacity, joined.c_str());
}

// The mount setting: the nodes listed in the product key's "MountNodes"
// (separated by ';' or ','), else the node of the project directory and
// the local computer.
void build_mount_nodes(const char *setting) {
    g_front.mount_nodes.clear();
    if (setting && *setting) {
        std::string item;
        for (const char *p = setting;; ++p) {
            if (*p == ';' || *p == ',' || *p == 0) {
                size_t b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
                if (b != std::string::npos)
                    g_front.mount_nodes.push_back(item.substr(b, e - b + 1));
                item.clear();
                if (*p == 0) break;
            } else {
                item += *p;
            }
        }
        return;
    }
    char computer[MAX_PATH + 1];
    DWORD size = sizeof computer;
    if (GetComputerNameA(computer, &size)) g_front.mount_nodes.push_back(computer);
    char node[kNodeCapacity], path[kPathCapacity];
    if (!is_blank(g_front.params.project_dir) &&
        split_directory_spec(g_front.params.project_dir, node, path) && node[0])
        g_front.mount_nodes.push_back(node);
}

} // namespace

int load_settings(void) {
    HKEY key = nullptr;
    char install[kValueCapacity];
    char setting[kValueCapacity] = {0};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        show_box(IDS_NO_PATHNAME, IDS_SETUP_PROBLEM, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    bool found = read_string_value(key, "PathName", install, kValueCapacity - 5);
    if (!read_string_value(key, "MountNodes", setting, sizeof setting)) setting[0] = 0;
    RegCloseKey(key);
    if (!found) {
        show_box(IDS_NO_PATHNAME, IDS_SETUP_PROBLEM, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    set_value(g_front.bin_dir, sizeof g_front.bin_dir, (std::string(install) + "binnt").c_str());

    std::string file = std::string(g_front.bin_dir) + "\\ntparams.dat";
    FILE *f = fopen(file.c_str(), "r");
    if (!f) {
        show_box(IDS_READ_PARAMS, IDS_DATA_FILE_PROBLEM, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    for (int i = 0; i < kParameterLines; ++i)
        if (!read_value_line(f, parameter_line(g_front.params, i))) break;
    std::fclose(f);

    build_project_address();
    build_mount_nodes(setting);
    return 1;
}
