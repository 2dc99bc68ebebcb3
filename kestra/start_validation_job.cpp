// The job start after the dialog closed with OK: the check of
// "rirora.bat", the output redirection, "-" for blank lines, the check of
// every value bound for the batch file, the job batch file "kestra.bat" and
// its start by the command interpreter in a new console.
#include "kestra/kestra.hpp"

using namespace kestra;

namespace {

// Turns the values the dialog left in g_front into a running batch job. start_validation_job first
// probes for rirora.bat, then fills in defaults, has unsafe_field test the result, lets
// write_job_file put the text of job_text on disk and finally starts the command interpreter on
// it. The order matters: defaults change g_front.params in place, so the check and the writer see
// the same final values. A failing step shows a message and returns 1 before a process exists.
constexpr const char *kTempOutput = "%TMP%\\kestra.out";
constexpr const char *kConsoleTitle = "Validate RDB By Location - Batch Command Window";
// Milliseconds, so ten seconds.
constexpr DWORD kStartWait = 10000;

// The first value that may not go into the batch file, or null.
const char *unsafe_field(bool generated_output) {
    const run_parameters &p = g_front.params;
    const struct {
        const char *value;
        const char *field;
    } arguments[] = {{g_front.bin_dir, "bin_dir"},
                     {p.app_bin_dir, "app_bin_dir"},
                     {p.graphics_option, "graphics_option"},
                     {p.ref_data_dir, "ref_data_dir"},
                     {p.language, "language"},
                     {p.validation_type, "validation_type"},
                     {p.validate_object, "validate_object"},
                     {p.run_silent, "run_silent"},
                     {p.resource_dir, "resource_dir"}};
    // The table order decides which field is reported when several values fail, since the first
    // failure ends the search.
    for (const auto &a : arguments)
        if (!batch_value_safe(a.value, true)) return a.field;
    // A generated path is the constant kTempOutput, whose %TMP% the interpreter has to expand, so
    // only a path from the parameters is tested.
    if (!generated_output && !batch_value_safe(p.output_file, true)) return "output_file";
    // The project's directories reach the commands of the job through its
    // variables, so they are held to the rule of arguments as well.
    if (g_front.default_project == 0) {
        graphics_project &g = g_front.project;
        // The bound matches the loop in write_job_file, which leaves out the last project value
        // too; widen both together, or an unchecked value reaches the file.
        for (int i = 0; i < kProjectValues - 1; ++i)
            if (!batch_value_safe(project_value(g, i), true)) return project_value_name(i);
    }
    return nullptr;
}

std::string job_text() {
    const run_parameters &p = g_front.params;
    std::string t = "@echo off\necho Please wait for results to be written to file:\n echo ";
    t += std::string(p.output_file) + " ...\n";
    t += std::string(g_front.bin_dir) + "\\rirora.bat " + p.app_bin_dir + "\\seed1.dsg GRAPHICS ";
    // The script receives these by position, so their order is part of the interface with
    // rirora.bat.
    const char *args[] = {p.graphics_option, p.ref_data_dir, p.language,
                          g_front.task_code, p.app_bin_dir,  p.validation_type,
                          p.validate_object, p.run_silent,   p.resource_dir};
    for (const char *a : args) t += std::string(a) + " ";
    // The text ends without a newline; write_job_file adds it.
    t += std::string("> ") + p.output_file + "\nnotepad.exe " + p.output_file;
    return t;
}

// Replaces the job file of an earlier run. False means that the file could not be opened or that
// closing it failed, which includes writing out what was still buffered.
bool write_job_file(const std::string &path) {
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool project = g_front.default_project == 0;
    if (project) {
        std::fputs("@echo off\n", f);
        std::fputs("setlocal", f);
        std::fputs("\n", f);
        // The set lines come before the job text, because the script started there inherits only
        // variables that are already set.
        for (int i = 0; i < kProjectValues - 1; ++i) {
            std::string line = std::string("set ") + project_value_name(i) + "=" +
                               project_value(g_front.project, i);
            std::fputs(line.c_str(), f);
            std::fputs("\n", f);
        }
    }
    std::fputs(job_text().c_str(), f);
    std::fputs("\n", f);
    if (project) {
        std::fputs("endlocal", f);
        std::fputs("\n", f);
    }
    return std::fclose(f) == 0;
}

} // namespace

// Returns 0 once the interpreter has been started, which says nothing about the outcome of the
// validation, and 1 when a step before that failed.
int start_validation_job(void) {
    run_parameters &p = g_front.params;
    std::string rirora = std::string(g_front.bin_dir) + "\\rirora.bat";
    OFSTRUCT info;
    // Opened only to learn whether the script can be read; the handle is closed again at once.
    HFILE probe = OpenFile(rirora.c_str(), &info, OF_READ);
    if (probe == HFILE_ERROR) {
        show_box(IDS_NO_RIRORA, IDS_BATCH_PROBLEM, MB_OK | MB_ICONERROR);
        return 1;
    }
    _lclose(probe);

    bool generated_output = false;
    // With output switched off, a path that is still stored gives way to the temporary one as
    // well.
    if (_stricmp(p.output_to_file, "NO") == 0 || is_blank(p.output_file)) {
        std::strcpy(p.output_file, kTempOutput);
        generated_output = true;
    }
    // A blank argument would vanish between the spaces of the command and move the later ones
    // forward: "A", "", "B" would arrive as two arguments, while "A - B" keeps three.
    for (int i = 0; i < kParameterLines; ++i)
        if (is_blank(parameter_line(p, i))) std::strcpy(parameter_line(p, i), "-");

    if (const char *field = unsafe_field(generated_output)) {
        report_unsafe_value(field);
        return 1;
    }

    std::string batch = std::string(g_front.bin_dir) + "\\kestra.bat";
    if (!write_job_file(batch)) {
        show_system_error(GetLastError(), IDS_CREATE_PROCESS);
        return 1;
    }
    // The command interpreter is started by its full path in the system directory.
    char system_dir[MAX_PATH] = {0};
    UINT n = GetSystemDirectoryA(system_dir, sizeof system_dir);
    // The function returns 0 on failure and the needed size when the buffer is too small, so both
    // cases stop here.
    if (n == 0 || n >= sizeof system_dir) {
        show_system_error(GetLastError(), IDS_CREATE_PROCESS);
        return 1;
    }
    std::string interpreter = std::string(system_dir) + "\\cmd.exe";
    std::string command = "cmd /c " + batch;
    // CreateProcessA takes a pointer to writable characters for the command line, hence a copy
    // with its own terminator.
    std::vector<char> command_line(command.begin(), command.end());
    command_line.push_back(0);
    std::vector<char> title(kConsoleTitle, kConsoleTitle + std::strlen(kConsoleTitle) + 1);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.lpTitle = title.data();
    // Without STARTF_USESHOWWINDOW the value in wShowWindow would be ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    if (!CreateProcessA(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        show_system_error(GetLastError(), IDS_CREATE_PROCESS);
        return 1;
    }
    // Closing the handles does not end the process; it only gives up this program's references to
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A fixed pause, not a wait for the job, which may end earlier or run on.
    Sleep(kStartWait);
    return 0;
}
