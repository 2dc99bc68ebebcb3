// Warns when an environment variable already holds another value than the
// one about to be used (compared without regard to case); the user decides
// whether to go on.
#include "kestra/kestra.hpp"

using namespace kestra;

int check_environment_conflict(const char *name, const char *value) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return 1;
    char *buffer = static_cast<char *>(std::malloc(size));
    if (!buffer) return 1;
    DWORD n = GetEnvironmentVariableA(name, buffer, size);
    bool same = n == 0 || n >= size || _stricmp(buffer, value) == 0;
    std::free(buffer);
    if (same) return 1;
    std::string text = load_text(IDS_CONFLICT_HEAD) + name + load_text(IDS_CONFLICT_TAIL);
    return show_text_box(text, IDS_ENV_PROBLEM, MB_YESNO) == IDNO ? 0 : 1;
}
