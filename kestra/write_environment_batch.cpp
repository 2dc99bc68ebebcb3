// Writes the environment batch file "znp2dini.bat" of the product: it sets
// the resource, reference-data, language and application directories from
// the parameter file unless the environment has them (and always in a batch
// job), registers the newest Draftwell directory, and calls the location
// script and the user's override.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

const char *const kHead[] = {
    "@echo off",
    "REM   Installation sets the delivery directory of the ZNP2d product resources for this",
    "REM   machine.",
    "REM   If batch, assign variables to executing machine to override batch environment",
    "if NOT \"%QSUB_HOME%\" == \"\" goto batchjob:",
};
const char *const kTail[] = {
    "call %APP_BIN%znploc.bat",
    "REM   Execute User overrides if present.",
    "if \"%ZNP2D_RDBLOC%\" == \"\" goto end:",
    "call %ZNP2D_RDBLOC%",
    ":end",
};

void line(FILE *f, const char *text, const char *value = "", const char *suffix = "") {
    std::fputs(text, f);
    std::fputs(value, f);
    std::fputs(suffix, f);
    std::fputs("\n", f);
}

} // namespace

int write_environment_batch(void) {
    const run_parameters &p = g_front.params;
    // Values that land in the file are checked first; the application
    // directory stands in a command line.
    const struct {
        const char *value;
        const char *field;
        bool argument;
    } checks[] = {{p.resource_dir, "resource_dir", false},
                  {p.ref_data_dir, "ref_data_dir", false},
                  {p.language, "language", false},
                  {p.app_bin_dir, "app_bin_dir", true}};
    for (const auto &c : checks) {
        if (!batch_value_safe(c.value, c.argument)) {
            report_unsafe_value(c.field);
            return 1;
        }
    }
    std::string file = std::string(g_front.bin_dir) + "\\znp2dini.bat";
    FILE *f = fopen(file.c_str(), "w");
    if (!f) return 1;
    for (const char *text : kHead) line(f, text);
    line(f, "if \"%PRO_DD_ZNPNUC%\" == \"\" set PRO_DD_ZNPNUC=", p.resource_dir, "\\");
    line(f, "REM   Installation sets the delivery directory of the ZNP2d product RDB for this");
    line(f, "REM   machine.");
    line(f, "if \"%RefPath%\" == \"\" set RefPath=", p.ref_data_dir, "\\");
    line(f, "REM   Installation sets the Language to use with the ZNP2d product for this");
    line(f, "REM   machine.");
    line(f, "if \"%ZNP_LANGUAGE%\" == \"\" set ZNP_LANGUAGE=", p.language);
    line(f, "REM   Execute the Delivered, User Definable, environment variable for product on");
    line(f, "REM   this machine.");
    line(f, "if \"%APP_BIN%\" == \"\" set APP_BIN=", p.app_bin_dir, "\\");
    line(f, "goto continue");
    line(f, ":batchjob");
    line(f, "set ZNP_LANGUAGE=", p.language);
    line(f, "set PRO_DD_ZNPNUC=", p.resource_dir, "\\");
    line(f, "set RefPath=", p.ref_data_dir, "\\");
    line(f, "set APP_BIN=", p.app_bin_dir, "\\");
    line(f, ":continue");
    if (register_graphics_host() == 0) {
        const char *dw = std::getenv("DW");
        if (dw && batch_value_safe(dw, false)) line(f, "set DW=", dw);
    }
    for (const char *text : kTail) line(f, text);
    std::fclose(f);
    return 0;
}
