// Mounting of remote directories: a node is configured with the local
// directory its file system appears under, a mount joins the requested
// path to it after a check of its components, and the mounts are kept
// until they are all released.  Every call is logged.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "outside/znpmount/znpmount.h"
#include "outside/znpmount/znpmount_testing.h"

namespace {

// Keeps one process-wide record of configured nodes and current mounts, which all the exported
// functions share. A mount request loads the configuration on first use, looks for an existing
// mount, and otherwise picks a node, builds the local path, checks it and stores the result.
// Releasing the mounts leaves the nodes configured, while a reset drops both, so the next mount or
// added node reads the configuration file again. The shared record has no lock, so calls must not
// overlap between threads.
struct Node {
    std::string name;
    std::string directory;
};
struct Mount {
    std::string node;
    std::string path;
    std::string local;
};
struct State {
    bool configured = false;
    std::vector<Node> nodes;
    std::vector<Mount> mounts;
};

State &state() {
    static State s;
    return s;
}

bool same_ignoring_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file is opened and closed for each line, so a change of ZNPMOUNT_LOG takes effect at the
// next call. If the variable is unset or the file cannot be opened, the line is dropped and the
// caller's result does not change.
void log_line(const char *format, ...) {
    const char *file = std::getenv("ZNPMOUNT_LOG");
    if (!file || !*file) return;
    FILE *f = std::fopen(file, "a");
    if (!f) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

void configure() {
    State &s = state();
    if (s.configured) return;
    // Set before the file is read, so an unset variable or unreadable file is not tried again
    // until a reset.
    s.configured = true;
    const char *file = std::getenv("ZNPMOUNT_CONFIG");
    if (!file || !*file) return;
    FILE *f = std::fopen(file, "r");
    if (!f) return;
    char line[2048];
    while (std::fgets(line, sizeof line, f)) {
        char key[16], name[256], dir[1536];
        // Each width is one less than its array, leaving room for the NUL. The directory takes the
        // rest of the line and may hold spaces, but the name may not: "node A /srv/my data" gives
        // A and "/srv/my data".
        if (std::sscanf(line, "%15s %255s %1535[^\r\n]", key, name, dir) == 3 &&
            std::strcmp(key, "node") == 0)
            s.nodes.push_back(Node{name, dir});
    }
    std::fclose(f);
}

bool is_directory(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

// The local directory of `path` below `root`; false for a ".." component.
bool join_below(const std::string &root, const char *path, std::string &out) {
    out = root;
    while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
    std::string part;
    for (const char *p = path;; ++p) {
        // The closing NUL counts as a separator, so the last component gets the same check as the
        // others. With root "/srv/a/" and path "\x\.\y" the result is "/srv/a/x/y".
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (part == "..") return false;
            if (!part.empty() && part != ".") out += "/" + part;
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    return true;
}

} // namespace

extern "C" int ZNPMOUNT_filesystem_mount(const char *node, const char *path, char *local_path,
                                         int flags) {
    configure();
    // Emptied before any check, so every failing return leaves an empty string.
    if (local_path) local_path[0] = 0;
    if (!node || !*node || !path || !local_path) {
        log_line("znpmount mount node=\"%s\" path=\"%s\" result=0 (missing argument)",
                 node ? node : "", path ? path : "");
        return 0;
    }
    State &s = state();
    for (const Mount &m : s.mounts) {
        // The node is matched without case, the path byte for byte. A hit returns the stored
        // directory without testing again that it exists.
        if (same_ignoring_case(m.node, node) && m.path == path) {
            std::memcpy(local_path, m.local.c_str(), m.local.size() + 1);
            log_line(
                "znpmount mount node=\"%s\" path=\"%s\" result=1 local=\"%s\" (already mounted)",
                node, path, m.local.c_str());
            return 1;
        }
    }
    const Node *found = nullptr;
    // The search does not stop at a match, so the last node configured under a name wins.
    for (const Node &n : s.nodes)
        if (same_ignoring_case(n.name, node)) found = &n;
    std::string local;
    // The order matters: the join fills the local path that the length and directory tests then
    // use. The longest accepted path has 255 characters.
    const char *why = nullptr;
    if (!found)
        why = "node not configured";
    else if (!join_below(found->directory, path, local))
        why = "path leaves the node's tree";
    else if (local.size() + 1 > ZNPMOUNT_LOCAL_PATH_MAX)
        why = "local path too long";
    else if (!is_directory(local))
        why = "no such directory";
    if (why) {
        log_line("znpmount mount node=\"%s\" path=\"%s\" result=0 (%s)", node, path, why);
        return 0;
    }
    s.mounts.push_back(Mount{node, path, local});
    std::memcpy(local_path, local.c_str(), local.size() + 1);
    log_line("znpmount mount node=\"%s\" path=\"%s\" result=1 local=\"%s\"", node, path,
             local.c_str());
    (void)flags;
    return 1;
}

extern "C" void ZNPMOUNT_unmount_all(void) {
    State &s = state();
    for (const Mount &m : s.mounts)
        log_line("znpmount unmount node=\"%s\" path=\"%s\"", m.node.c_str(), m.path.c_str());
    log_line("znpmount unmount_all released=%d", static_cast<int>(s.mounts.size()));
    s.mounts.clear();
}

extern "C" void ZNPMOUNT_reset(void) { state() = State{}; }

extern "C" void ZNPMOUNT_add_node(const char *node, const char *directory) {
    // Loading the file first puts its nodes ahead of this one, so the added node takes precedence
    // over a configured node of the same name.
    configure();
    if (node && directory) state().nodes.push_back(Node{node, directory});
}

extern "C" int ZNPMOUNT_mount_count(void) { return static_cast<int>(state().mounts.size()); }
