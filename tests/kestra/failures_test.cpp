// Runs that stop: the registry value, the parameter file, "rirora.bat",
// the process start, the environment conflicts, and the values that may
// not go into a batch file.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

// The cases append to this key an entry of the form "|value name|type|data", so a case differs
// from a good registry in one part at a time.
const char *kProductKey = "HKLM\\SOFTWARE\\Vornhal\\ZNP2D\\CurrentVersion";

TEST(RunFailures, AnUnusableRegistryValueShows533AndWritesNothing) {
    // Each row is a complete registry with a single entry. The last row gives a path of 3 + 260 +
    // 1 = 264 characters, which must be refused and not cut to fit.
    const std::vector<std::string> registries[] = {
        {"HKCU\\Environment"},                                  // no key
        {std::string(kProductKey) + "|Other|REG_SZ|C:\\ZNP\\"}, // no value
        {std::string(kProductKey) + "|PathName|REG_DWORD|7"},   // not a text
        {std::string(kProductKey) +
         "|PathName|REG_BINARY|433a5c5a4e505c"}, // C:\ZNP\ without its NUL
        {std::string(kProductKey) + "|PathName|REG_SZ|C:\\" + std::string(260, 'x') +
         "\\"}, // too long
    };
    for (const auto &registry : registries) {
        SCOPED_TRACE(registry[0]);
        // A sandbox per row keeps the log and files of one case from satisfying the checks of the
        // next.
        Sandbox box;
        box.set_registry(registry);
        std::string before = box.parameters();
        EXPECT_EQ(box.run("press 1\n"), 1);
        EXPECT_NE(box.log_find("msgbox caption=\"Setup problem\" text=\"ZNP2D product PathName "
                               "could not be located in "
                               "the registry. Redeliver product.\" type=0x00002040"),
                  -1)
            << box.log_text();
        // The script presses OK, so an unchanged file shows that the run stopped before the
        // settings were saved.
        EXPECT_EQ(box.parameters(), before);
        EXPECT_FALSE(box.job_written());
        // The mounts are released on this early exit too, not just at the end of a normal run.
        EXPECT_NE(box.log_find("znpmount unmount_all"), -1);
        EXPECT_EQ(w32_current_cursor(), LoadCursorA(nullptr, IDC_ARROW));
    }
}

TEST(RunFailures, AnUnreadableParameterFileShows515) {
    Sandbox box;
    fs::remove(box.local("ZNP/binnt/ntparams.dat"));
    EXPECT_EQ(box.run("press 1\n"), 1);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Data file problem\" text=\"Error reading the file ntparams.dat\" "
            "type=0x00002040"),
        -1)
        << box.log_text();
    // The file was removed above, so this also shows that a failed read does not lead to a new
    // file being written.
    EXPECT_FALSE(box.exists("ZNP/binnt/ntparams.dat"));
    EXPECT_FALSE(box.job_written());
}

TEST(RunFailures, AMissingRiroraShows518AfterSavingTheSettings) {
    Sandbox box;
    fs::remove(box.local("ZNP/binnt/rirora.bat"));
    // Button 1027 chooses SHORT while the saved type is FULL, so a SHORT line in the file can come
    // only from this run.
    EXPECT_EQ(box.run("check 1027 on\npress 1\n"), 1);
    EXPECT_NE(
        box.log_find(
            "msgbox caption=\"Batch file problem\" text=\"Error the file rirora.bat could not be "
            "located or had no read access.  This is a required file delivered by setup.\" "
            "type=0x00002010"),
        -1)
        << box.log_text();
    EXPECT_FALSE(box.job_written());
    // The line ends on both sides make this match a whole line and not a part of a longer value.
    EXPECT_NE(box.parameters().find("\r\nSHORT\r\n"), std::string::npos);
    EXPECT_EQ(box.log_find("createprocess"), -1);
}

TEST(RunFailures, AFailedStartShowsTheSystemTextUnder520) {
    Sandbox box;
    // Without the command processor the start itself fails. The job batch file is written before
    // that step and stays in place, which the next checks rely on.
    fs::remove(box.local("WINDOWS/system32/cmd.exe"));
    EXPECT_EQ(box.run("press 1\n"), 1);
    EXPECT_TRUE(box.job_written());
    // The log shows the line end of the system text in escaped form, hence the doubled backslashes
    // here.
    EXPECT_NE(box.log_find(
                  "msgbox caption=\"CreateProcess problem\" text=\"The system cannot find the file "
                  "specified.\\r\\n\" type=0x00002010"),
              -1)
        << box.log_text();
    // The wait that follows a successful start is skipped.
    EXPECT_EQ(box.log_find("sleep"), -1);
}

TEST(RunFailures, EnvironmentConflictsAskAndNoStopsTheProgram) {
    struct Case {
        const char *variable, *value, *type, *object;
        bool asks;
    };
    // The comparison ignores case: "full" against FULL and "REP1" against "rep1" raise no
    // question, while "SHORT" against FULL does.
    const Case cases[] = {
        {"RDB_VALIDATION", "full", "FULL", "", false},
        {"RDB_VALIDATION", "SHORT", "FULL", "", true},
        {"report_to_val", "rep2", "ONE_REPORT", "rep1", true},
        {"report_to_val", "REP1", "ONE_REPORT", "rep1", false},
        {"import_to_val", "imp2", "ONE_IMPORT", "imp1", true},
        {"domain_to_val", "d2", "ONE_DOMAIN", "d1", true},
        {"window_to_val", "w2", "ONE_WINDOW", "w1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        Sandbox box;
        std::vector<std::string> p = standard_parameters();
        p[8] = c.type;
        p[10] = c.object;
        box.write_parameters(p);
        // This changes the environment of the test process itself. The checks below are EXPECT and
        // not ASSERT, so a failed one does not return early and unsetenv is still reached;
        // otherwise the variable would leak into later rows and tests.
        setenv(c.variable, c.value, 1);
        // Declining is no error, so the exit code is 0 whether the program stopped at the question
        // or went on to start the job.
        EXPECT_EQ(box.run("answer no\npress 1\n"), 0);
        std::string question =
            std::string("msgbox caption=\"Environment variable problem\" text=\"Warning! Potential "
                        "conflict with existing ") +
            c.variable + " environment variable.  Do you wish to continue?\" type=0x00002004";
        EXPECT_EQ(box.log_find(question) != -1, c.asks) << box.log_text();
        // The answer is no, so a question means no job file; in the rows without a question the
        // job must be written.
        EXPECT_EQ(box.job_written(), !c.asks);
        unsetenv(c.variable);
    }
}

TEST(RunFailures, HostileValuesStopTheRunWith508AndNoBatchFile) {
    struct Case {
        const char *name;
        int line; // parameter line changed (-1: none)
        const char *value;
        const char *script;
        const char *field;
    };
    const Case cases[] = {
        {"ampersand in the output file", -1, nullptr, "text 1036 C:\\out\\a&b.out\npress 1\n",
         "output_file"},
        {"redirection in the object", 8, "ONE_REPORT", "text 1050 r1>x\npress 1\n",
         "validate_object"},
        {"space in the object", 8, "ONE_REPORT", "text 1050 r1 r2\npress 1\n", "validate_object"},
        {"control character in the file", 2, "C:\\rdb\x01", "press 1\n", "ref_data_dir"},
        {"percent in the language", 5, "%PATH%", "press 1\n", "language"},
        {"pipe in the option", 6, "A|B", "press 1\n", "graphics_option"},
        {"quote in the resource dir", 1, "C:\\res\"", "press 1\n", "resource_dir"},
        {"caret in the application dir", 0, "C:\\a^b", "press 1\n", "app_bin_dir"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        std::vector<std::string> p = standard_parameters();
        // The test for -1 has to come before the cast, which would turn it into a huge index. Rows
        // with -1 bring in their bad value through the script alone.
        if (c.line >= 0) p[static_cast<size_t>(c.line)] = c.value;
        box.write_parameters(p);
        EXPECT_EQ(box.run(c.script), 1);
        EXPECT_NE(
            box.log_find(
                std::string(
                    "msgbox caption=\"Batch file problem\" text=\"Problem with data entry: ") +
                c.field + "\" type=0x00002010"),
            -1)
            << box.log_text();
        EXPECT_FALSE(box.job_written());
        EXPECT_EQ(box.log_find("createprocess"), -1);
    }
}

TEST(RunFailures, ASpaceInTheInstallationPathStopsTheRun) {
    Sandbox box;
    box.set_registry({std::string(kProductKey) + "|PathName|REG_SZ|C:\\ZNP X\\"});
    // The directory, the parameter file and "rirora.bat" exist under the new path, so the run gets
    // past the earlier checks and fails on the space alone.
    fs::create_directories(box.local("ZNP X/binnt"));
    box.write_file("ZNP X/binnt/ntparams.dat", crlf(standard_parameters()));
    box.write_file("ZNP X/binnt/rirora.bat", "");
    EXPECT_EQ(box.run("press 1\n"), 1);
    EXPECT_NE(box.log_find("text=\"Problem with data entry: bin_dir\""), -1) << box.log_text();
    // The job file is looked for under the changed path, where this run would have written it.
    EXPECT_FALSE(box.exists("ZNP X/binnt/kestra.bat"));
}

} // namespace
