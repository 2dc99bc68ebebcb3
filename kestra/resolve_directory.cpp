// Resolves a directory path to a local directory: a remote one through the
// mount library (for nodes the mount setting allows), a local one by a
// presence test.  With report set a failure is shown in a box.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

void report_failure(const char *dir_path, UINT text_id) {
    char text[kPathCapacity + 256];
    std::snprintf(text, sizeof text, "'%s' %s", dir_path ? dir_path : "",
                  load_text(text_id).c_str());
    show_text_box(text, IDS_PATH_PROBLEM, MB_OK | MB_ICONERROR);
}

} // namespace

int resolve_directory(const char *dir_path, char *local, int report) {
    char node[kNodeCapacity], path[kPathCapacity];
    if (!local) return 0;
    if (!dir_path || !*dir_path || !split_directory_spec(dir_path, node, path)) {
        if (report) report_failure(dir_path, IDS_PATH_SYNTAX);
        return 0;
    }
    int result = 0;
    if (node[0]) {
        char mounted[ZNPMOUNT_LOCAL_PATH_MAX] = {0};
        if (mount_allowed(node) && ZNPMOUNT_filesystem_mount(node, path, mounted, 0) == 1 &&
            std::memchr(mounted, 0, sizeof mounted) && _access(mounted, 0) == 0 &&
            set_value(local, kValueCapacity, mounted))
            result = 1;
    } else if (_access(dir_path, 0) == 0 && set_value(local, kValueCapacity, dir_path)) {
        result = 1;
    }
    if (!result && report) report_failure(dir_path, IDS_PATH_MISSING);
    return result;
}
