// The terminal mode as a person uses it: the program shows the dialog's
// controls and states, takes commands on its standard input and answers
// message boxes there.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/kestra/sandbox.hpp"

namespace {

// The program beside this test program's build directory.
std::string program() {
    char self[4096] = {0};
    // readlink adds no terminating zero; the returned length marks the end of the path. On failure
    // the empty result makes the existence check in the first test fail.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    // Two levels up from the test binary, then down: /b/tests/t gives /b/kestra/kestra_exe.
    return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path().parent_path() /
            "kestra" / "kestra_exe")
        .string();
}

// The program runs as a separate process, so this test's g_front tells nothing about it. Results
// come back through the exit code, the captured output and the sandbox's files.
struct Terminal : ::testing::Test {
    // Runs the program with `input` on its standard input; its output.
    std::string run(const std::string &input, int *status) {
        box.prepare();
        std::ofstream(box.root() / "input") << input;
        // The error stream is redirected after standard output, so both land in the one file.
        std::string command = program() + " --config " + box.config_path() + " < " +
                              (box.root() / "input").string() + " > " +
                              (box.root() / "output").string() + " 2>&1";
        // The result is a wait status, not an exit code. A program ended by a signal is reported
        // as -1.
        int rc = std::system(command.c_str());
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::ifstream in(box.root() / "output");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Sandbox box;
};

TEST_F(Terminal, ShowsTheDialogTakesCommandsAndStartsTheJob) {
    ASSERT_TRUE(fs::exists(program())) << program();
    int status = -1;
    // The unknown command must not end the session: the press after it still starts the job.
    std::string out = run("check 1035 off\ncheck 1027 on\nbogus\npress 1\n", &status);
    EXPECT_EQ(status, 0) << out;
    // Each text is searched on its own, so their order isn't checked. Control 1035 appears both
    // ticked and cleared because the dialog is shown before and after the command, and clearing it
    // disables 1036.
    for (const char *shown :
         {"+--- Validate Reference Data by Location ---", "|   301 radio    (*) \"P&&&ID\"",
          "|   110 list", "*** DEFAULT ***", "|  1035 check    [x] \"&Output to File\"",
          "|  1035 check    [ ] \"&Output to File\"",
          "|  1036 edit     [C:\\out\\run.out]  (disabled)", "|  1027 radio    (*) \"Short\"",
          "unknown command 'bogus'", "Process start: cmd /c C:\\ZNP\\binnt\\kestra.bat",
          "title: Validate RDB By Location - Batch Command Window", "> "})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
    // With output to file off, the job redirects to %TMP% and not to C:\out\run.out.
    EXPECT_NE(box.job().find(" SHORT - NO C:\\ZNP\\res > %TMP%\\kestra.out\r\n"), std::string::npos)
        << box.job();
}

TEST_F(Terminal, MessageBoxesAreAnsweredOnTheTerminal) {
    int status = -1;
    // The sandbox has no C:\nowhere, which raises the question. "no" returns to the dialog, so a
    // second button is needed to leave it, and no job may be written.
    std::string out = run("text 1036 C:\\nowhere\\x.out\npress 1\nno\npress 2\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("*** Problem with data entry ***\nThe validation output directory could not "
                       "be located or had "
                       "no read access. Do you wish to continue?\n[yes/no]"),
              std::string::npos)
        << out;
    EXPECT_FALSE(box.job_written());
}

TEST_F(Terminal, TheEndOfInputClosesTheDialog) {
    int status = -1;
    // No button is pressed, so the end of input alone has to close the dialog, with exit code 0
    // and no job.
    std::string out = run("show\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(box.log_find("input ended: the dialog is closed"), -1);
    EXPECT_FALSE(box.job_written());
}

} // namespace
