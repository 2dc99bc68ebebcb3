// A sandbox for runs of the front end: drive C: in a fresh directory, the
// registry file, the event log, the product's bin directory with its
// parameter file and "rirora.bat", and the system directory with the
// command interpreter.
#ifndef TESTS_KESTRA_SANDBOX_HPP
#define TESTS_KESTRA_SANDBOX_HPP

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestra/kestra.hpp"
#include "kestra/kestra_resources.h"
#include "outside/win32/w32_testing.h"
#include "outside/znpmount/znpmount_testing.h"

namespace fs = std::filesystem;

// The standard parameter file of these tests, one value per line.
inline std::vector<std::string> standard_parameters() {
    // The position of a value is its meaning, so tests change an entry by index: p[2] is the
    // reference data directory, p[8] the validation type. There are fourteen entries, and the
    // empty ones must stay, or the later values move up a line.
    return {"C:\\ZNP\\app",
            "C:\\ZNP\\res",
            "C:\\rdb",
            "C:\\proj",
            "host:/old",
            "ENGLISH",
            "COLOR",
            "keep this line",
            "FULL",
            "C:\\out\\run.out",
            "",
            "NO",
            "",
            "YES"};
}

// Lines joined with the Windows line break.
inline std::string crlf(const std::vector<std::string> &lines) {
    // The last line gets a break too, and an empty string still yields a line of its own. An empty
    // list gives an empty string.
    std::string s;
    for (const std::string &l : lines) s += l + "\r\n";
    return s;
}

// Files written through this class reach the disk at once, but registry and configuration lines
// are only collected until prepare() writes them out, so add those before prepare() or run(). The
// object owns its directory and deletes it when destroyed, so it must not be copied.
class Sandbox {
public:
    Sandbox() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/kestra-test-XXXXXX";
        root_ = mkdtemp(tmpl);
        c_ = root_ / "c";
        fs::create_directories(c_ / "ZNP" / "binnt");
        fs::create_directories(c_ / "WINDOWS" / "system32");
        fs::create_directories(c_ / "proj");
        fs::create_directories(c_ / "rdb");
        fs::create_directories(c_ / "out");
        write_file("WINDOWS/system32/cmd.exe", "");
        write_file("ZNP/binnt/rirora.bat", "@echo rirora\r\n");
        // A value takes four fields split by bars: key, value name, type and data. The second line
        // has no bars and names just a key.
        registry_lines_ = {
            "HKLM\\SOFTWARE\\Vornhal\\ZNP2D\\CurrentVersion|PathName|REG_SZ|C:\\ZNP\\",
            "HKCU\\Environment"};
        write_parameters(standard_parameters());
        // The environment belongs to the whole test process, so values from the shell or an
        // earlier test would otherwise reach this one. A test that sets one of these variables
        // must do it after constructing the sandbox. Names are matched by case here, so
        // "proj_file" is not cleared.
        for (const char *v : {"PROJ_ADDR", "PROJ_FILE", "RDB_VALIDATION", "report_to_val",
                              "import_to_val", "domain_to_val", "window_to_val", "DW", "QSUB_HOME"})
            unsetenv(v);
    }
    ~Sandbox() {
        // The overload with an error code doesn't throw on a failed removal, which in a destructor
        // would end the test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Paths are relative to the root of drive C: and use forward slashes: "ZNP/binnt/x" is the
    // program's C:\ZNP\binnt\x. A leading slash would replace the drive directory instead of
    // extending it.
    fs::path local(const std::string &rel) const { return c_ / rel; }

    void write_file(const std::string &rel, const std::string &bytes) const {
        // An output stream doesn't create missing directories, so the parents are made first.
        fs::create_directories(local(rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk on
        // return. Binary mode keeps the line breaks exactly as given.
        std::ofstream(local(rel), std::ios::binary) << bytes;
    }
    std::string read_file(const std::string &rel) const {
        // A missing file reads as an empty string, so use exists() or job_written() where the
        // difference matters.
        std::ifstream in(local(rel), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string &rel) const { return fs::exists(local(rel)); }

    void write_parameters(const std::vector<std::string> &lines) const {
        write_file("ZNP/binnt/ntparams.dat", crlf(lines));
    }
    std::string parameters() const { return read_file("ZNP/binnt/ntparams.dat"); }
    std::string job() const { return read_file("ZNP/binnt/kestra.bat"); }
    bool job_written() const { return exists("ZNP/binnt/kestra.bat"); }

    // This drops the default lines as well, including the product's PathName; add_registry() keeps
    // them.
    void set_registry(const std::vector<std::string> &lines) { registry_lines_ = lines; }
    void add_registry(const std::string &line) { registry_lines_.push_back(line); }
    // Extra configuration lines of the Win32 layer (and the mount library).
    void add_config(const std::string &line) { config_lines_.push_back(line); }

    std::string config_path() const { return (root_ / "config").string(); }
    std::string log_path() const { return (root_ / "events.log").string(); }
    std::string registry_path() const { return (root_ / "registry").string(); }

    // Writes the registry and the configuration and sets up the layers.
    void prepare() {
        // Both streams are closed before the layers are configured, because buffered lines might
        // not be in the files yet.
        std::ofstream reg(registry_path());
        for (const std::string &l : registry_lines_) reg << l << "\n";
        reg.close();
        std::ofstream conf(config_path());
        conf << "drive C " << c_.string() << "\n"
             << "computer KHOST\n"
             << "registry " << registry_path() << "\n"
             << "log " << log_path() << "\n";
        for (const std::string &l : config_lines_) conf << l << "\n";
        conf.close();
        w32_configure_file(config_path().c_str());
        // The mount library finds the same configuration and log through the environment. The
        // variables outlive this sandbox and keep naming its directory until the next prepare().
        setenv("ZNPMOUNT_CONFIG", config_path().c_str(), 1);
        setenv("ZNPMOUNT_LOG", log_path().c_str(), 1);
        ZNPMOUNT_reset();
        // Fresh state makes a later load_settings() show what is in the file, not what an earlier
        // run left in memory. The instance is stored after this, since the assignment would wipe
        // it; tests that call load_settings() directly don't pass through WinMain.
        kestra::g_front = kestra::front_end_state{};
        instance_ = w32_module_instance(kestra_resource_script());
        kestra::g_front.instance = instance_;
    }

    // Runs the program with the script of user commands; its exit code.
    int run(const std::string &script) {
        // Changes a test made to g_front before this call are lost here, while files on drive C:
        // stay.
        prepare();
        w32_set_script_text(script.c_str());
        // WinMain takes a non-const string, hence an array.
        char command_line[] = "";
        return WinMain(instance_, nullptr, command_line, SW_SHOWNORMAL);
    }

    std::vector<std::string> log() const {
        std::ifstream in(log_path());
        std::vector<std::string> lines;
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
        return lines;
    }
    std::string log_text() const {
        std::string s;
        for (const std::string &l : log()) s += l + "\n";
        return s;
    }
    // Index of the first log line holding `text` at or after `from`, or -1.
    int log_find(const std::string &text, int from = 0) const {
        std::vector<std::string> lines = log();
        for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    HINSTANCE instance() const { return instance_; }
    const fs::path &root() const { return root_; }

private:
    // The registry, configuration and log lie here beside the directory "c", outside what drive C:
    // maps to.
    fs::path root_;
    fs::path c_;
    std::vector<std::string> registry_lines_;
    std::vector<std::string> config_lines_;
    // Null until prepare() has run.
    HINSTANCE instance_ = nullptr;
};

#endif
