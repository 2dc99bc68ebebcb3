// The registry kept in a plain text file: one line per value
// (KEY|NAME|TYPE|DATA) or per empty key (KEY), keys compared without regard
// to case, subkeys enumerated in case-insensitive name order.  Writes save
// the whole file again.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outside/win32/w32_internal.hpp"

namespace {

// Serves the registry calls from a list of keys held in memory and mirrored in a text file. Each
// call that looks at keys first runs load, which reads the configured file once and again when
// another file is configured. Opening a key joins the path of a handle with a subkey; the new
// handle carries that path and the access asked for. Later calls turn the handle back into its
// path with key_path and search the list by it. RegSetValueExA changes the list and writes it out
// through save.
struct Value {
    std::string name;
    DWORD type = REG_SZ;
    // Raw bytes as a caller receives them. String values read from the file include their
    // terminating zero, so abc takes four bytes.
    std::vector<BYTE> data;
};

struct KeyData {
    std::string path; // as first written, e.g. HKLM\SOFTWARE\X
    std::vector<Value> values;
};

struct Registry {
    bool loaded = false;
    // The file the keys came from. load compares it with the configured name to see whether the
    // list is current, and save writes to it.
    std::string file;
    std::vector<KeyData> keys;
};

Registry &reg() {
    static Registry r;
    return r;
}

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the long root names the short form that key_path returns, so that paths from the file
// match paths from handles. Another root is just put in upper case.
std::string normalise_root(const std::string &root) {
    std::string u = upper(root);
    if (u == "HKEY_LOCAL_MACHINE") return "HKLM";
    if (u == "HKEY_CURRENT_USER") return "HKCU";
    return u;
}

std::string join_path(const std::string &a, const std::string &b) {
    if (b.empty()) return a;
    std::string bb = b;
    while (!bb.empty() && bb.front() == '\\') bb.erase(bb.begin());
    while (!bb.empty() && bb.back() == '\\') bb.pop_back();
    if (bb.empty()) return a;
    return a + "\\" + bb;
}

int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The result points into the key vector, so it holds only until make_key adds a key or load
// replaces the list.
KeyData *find_key(const std::string &path) {
    for (KeyData &k : reg().keys)
        if (_stricmp(k.path.c_str(), path.c_str()) == 0) return &k;
    return nullptr;
}

KeyData &make_key(const std::string &path) {
    if (KeyData *k = find_key(path)) return *k;
    reg().keys.push_back(KeyData{path, {}});
    return reg().keys.back();
}

void load() {
    Registry &r = reg();
    const std::string &file = w32::config().registry_file;
    // Without this return every call would read the file again. A changed file name falls through
    // and replaces the whole list.
    if (r.loaded && r.file == file) return;
    r = Registry{};
    r.loaded = true;
    r.file = file;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        // At most three bars split the line, so the data field may itself contain bars:
        // K|N|REG_SZ|a|b gives the data a|b.
        for (int i = 0; i < 3; ++i) {
            size_t bar = line.find('|', start);
            if (bar == std::string::npos) break;
            f.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        f.push_back(line.substr(start));
        std::string path = f[0];
        // Only the part before the first backslash is the root; the rest of the path keeps its
        // spelling.
        size_t cut = path.find('\\');
        path = normalise_root(path.substr(0, cut)) +
               (cut == std::string::npos ? "" : path.substr(cut));
        KeyData &k = make_key(path);
        // A line with fewer than four fields just records that the key exists.
        if (f.size() < 4) continue;
        Value v;
        v.name = f[1];
        std::string type = upper(f[2]);
        const std::string &data = f[3];
        if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
            v.type = (type == "REG_SZ") ? REG_SZ : REG_EXPAND_SZ;
            v.data.assign(data.begin(), data.end());
            v.data.push_back(0);
        } else if (type == "REG_DWORD") {
            v.type = REG_DWORD;
            DWORD d = static_cast<DWORD>(std::strtoul(data.c_str(), nullptr, 10));
            // Stored low byte first, as save reads it back: 258 becomes the bytes 2, 1, 0, 0.
            for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<BYTE>(d >> (8 * i)));
        } else {
            v.type = REG_BINARY;
            // Two hex digits make one byte. A single digit left at the end is ignored, and the
            // first bad pair ends the data.
            for (size_t i = 0; i + 1 < data.size(); i += 2) {
                int hi = hexval(data[i]), lo = hexval(data[i + 1]);
                if (hi < 0 || lo < 0) break;
                v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
            }
        }
        k.values.push_back(v);
    }
}

void save() {
    const Registry &r = reg();
    // With no file configured the registry lives in memory only.
    if (r.file.empty()) return;
    std::ofstream out(r.file, std::ios::trunc);
    static const char hex[] = "0123456789abcdef";
    for (const KeyData &k : r.keys) {
        // A key without values needs a line of its own, or it would be gone after the next load.
        if (k.values.empty()) out << k.path << "\n";
        for (const Value &v : k.values) {
            out << k.path << "|" << v.name << "|";
            if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
                out << (v.type == REG_SZ ? "REG_SZ|" : "REG_EXPAND_SZ|");
                for (BYTE b : v.data) {
                    if (b == 0) break;
                    out << static_cast<char>(b);
                }
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                DWORD d = 0;
                for (int i = 0; i < 4; ++i) d |= static_cast<DWORD>(v.data[i]) << (8 * i);
                out << "REG_DWORD|" << d;
            } else {
                // Takes every remaining type, and also a REG_DWORD that is not four bytes long;
                // load gives such a value back as REG_BINARY.
                out << "REG_BINARY|";
                for (BYTE b : v.data) out << hex[b >> 4] << hex[b & 15];
            }
            out << "\n";
        }
    }
}

// What an HKEY points to unless it is one of the two roots. RegOpenKeyExA allocates it and
// RegCloseKey deletes it.
struct OpenKey {
    std::string path;
    REGSAM access;
};

// The roots are tested first because their handles are constants and must not be read as pointers
// to an OpenKey. A null handle sets ok to false.
std::string key_path(HKEY key, bool &ok) {
    ok = true;
    if (key == HKEY_LOCAL_MACHINE) return "HKLM";
    if (key == HKEY_CURRENT_USER) return "HKCU";
    if (!key) {
        ok = false;
        return "";
    }
    return reinterpret_cast<OpenKey *>(key)->path;
}

// Call it only after key_path has accepted the handle, since a null handle is not tested here.
REGSAM key_access(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return KEY_ALL_ACCESS;
    return reinterpret_cast<OpenKey *>(key)->access;
}

// A key also exists when only a key below it is listed: HKLM\A\B makes HKLM\A exist.
bool key_exists(const std::string &path) {
    if (path == "HKLM" || path == "HKCU") return true;
    // The added backslash keeps HKLM\AB from counting as a key below HKLM\A.
    std::string prefix = upper(path) + "\\";
    for (const KeyData &k : reg().keys) {
        std::string u = upper(k.path);
        if (u == upper(path) || u.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

} // namespace

extern "C" LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    load();
    bool ok = false;
    std::string base = key_path(key, ok);
    if (!ok) return ERROR_INVALID_HANDLE;
    std::string path = join_path(base, subkey ? subkey : "");
    // The existence test comes before the allocation, so a failed open leaves the caller with a
    // null handle and nothing to close.
    if (!key_exists(path)) return ERROR_FILE_NOT_FOUND;
    *result = reinterpret_cast<HKEY>(new OpenKey{path, access});
    return ERROR_SUCCESS;
}

extern "C" LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
    load();
    bool ok = false;
    std::string path = key_path(key, ok);
    if (!ok) return ERROR_INVALID_HANDLE;
    if (!(key_access(key) & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    const KeyData *k = find_key(path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    for (const Value &v : k->values) {
        if (_stricmp(v.name.c_str(), name ? name : "") != 0) continue;
        if (type) *type = v.type;
        // Without a size pointer the caller learns only the type and whether the value exists.
        if (!size) return ERROR_SUCCESS;
        DWORD need = static_cast<DWORD>(v.data.size());
        // With no data buffer this test is passed over and the needed size is returned with
        // success, so a caller can ask for the size first.
        if (data && *size < need) {
            *size = need;
            return ERROR_MORE_DATA;
        }
        if (data && need) std::memcpy(data, v.data.data(), need);
        *size = need;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

// Builds the sorted list anew on each call, so a key added between two calls can shift the
// indexes.
extern "C" LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size) {
    load();
    bool ok = false;
    std::string path = key_path(key, ok);
    if (!ok) return ERROR_INVALID_HANDLE;
    std::string prefix = upper(path) + "\\";
    std::set<std::string> seen;
    std::vector<std::string> subkeys;
    for (const KeyData &k : reg().keys) {
        std::string u = upper(k.path);
        if (u.compare(0, prefix.size(), prefix) != 0) continue;
        // Upper-casing keeps the length, so the prefix length also fits the path as written.
        std::string rest = k.path.substr(prefix.size());
        std::string first = rest.substr(0, rest.find('\\'));
        // Deeper keys repeat their first part, so HKLM\A\X and HKLM\a\Y yield one subkey, spelled
        // as first met.
        if (!first.empty() && seen.insert(upper(first)).second) subkeys.push_back(first);
    }
    std::sort(subkeys.begin(), subkeys.end(), [](const std::string &a, const std::string &b) {
        return _stricmp(a.c_str(), b.c_str()) < 0;
    });
    if (index >= subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const std::string &n = subkeys[index];
    if (!name || size < n.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    return ERROR_SUCCESS;
}

extern "C" LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE *data,
                               DWORD size) {
    load();
    bool ok = false;
    std::string path = key_path(key, ok);
    if (!ok) return ERROR_INVALID_HANDLE;
    if (!(key_access(key) & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    // A key that existed only through its subkeys gets its own entry here.
    KeyData &k = make_key(path);
    Value v;
    v.name = name ? name : "";
    v.type = type;
    if (data) v.data.assign(data, data + size);
    bool replaced = false;
    for (Value &old : k.values)
        if (_stricmp(old.name.c_str(), v.name.c_str()) == 0) {
            old = v;
            replaced = true;
        }
    if (!replaced) k.values.push_back(v);
    save();
    std::string shown;
    for (BYTE b : v.data) {
        if (b == 0) break;
        shown += static_cast<char>(b);
    }
    w32_log_event("registry set %s|%s type=%u \"%s\"", path.c_str(), v.name.c_str(),
                  static_cast<unsigned>(type), shown.c_str());
    return ERROR_SUCCESS;
}

// Root handles own no memory, so closing them does nothing. Any other handle is freed and must not
// be used again.
extern "C" LONG RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    if (!key) return ERROR_INVALID_HANDLE;
    delete reinterpret_cast<OpenKey *>(key);
    return ERROR_SUCCESS;
}
