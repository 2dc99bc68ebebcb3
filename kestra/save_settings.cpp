// Saves the 14 lines of the parameter file, each followed by a line break.
#include "kestra/kestra.hpp"

using namespace kestra;

int save_settings(void) {
    std::string file = std::string(g_front.bin_dir) + "\\ntparams.dat";
    FILE *f = fopen(file.c_str(), "w");
    bool ok = f != nullptr;
    for (int i = 0; ok && i < kParameterLines; ++i)
        ok = std::fputs(parameter_line(g_front.params, i), f) >= 0 && std::fputs("\n", f) >= 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        show_box(IDS_WRITE_PARAMS, IDS_DATA_FILE_PROBLEM, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}
