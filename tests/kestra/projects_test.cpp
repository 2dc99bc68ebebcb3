// The graphics project list: projects listed from a directory of "*.gpr"
// files, the saved project selected, the choice of a project or of the
// default entry, and the mounts of remote project directories.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

// The order is that of the lines in a project file. The first seven match the variables in
// setlocal_block; the eighth is read and must resolve, but does not appear in the job.
const std::vector<std::string> kDirs = {"gen",    "pidrdb",   "pidforms", "pidmenus",
                                        "pfdrdb", "pfdforms", "pfdmenus", "extra"};

// Eight directories below C:\<base> and the project file naming them.
std::vector<std::string> make_project(Sandbox &box, const std::string &base) {
    std::vector<std::string> values;
    for (const std::string &d : kDirs) {
        // The directories have to exist, because a project with a value that does not resolve is
        // left out of the list.
        fs::create_directories(box.local(base + "/" + d));
        values.push_back("C:\\" + base + "\\" + d);
    }
    // The lines are returned and not written, so a test can spoil one of them or choose the file
    // name before saving.
    return values;
}

// A complete project job is this block, then kPlainJob with its own "@echo off", then "endlocal".
// The pair of setlocal and endlocal keeps the variables inside the batch file.
std::string setlocal_block(const std::vector<std::string> &v) {
    return "@echo off\r\nsetlocal\r\n"
           "set GEN_RDB=" +
           v[0] + "\r\nset PID_RDB=" + v[1] + "\r\nset PID_FORMS=" + v[2] +
           "\r\nset PID_MENUS=" + v[3] + "\r\nset PFD_RDB=" + v[4] + "\r\nset PFD_FORMS=" + v[5] +
           "\r\nset PFD_MENUS=" + v[6] + "\r\n";
}

// This is the job of the standard parameters; a chosen project wraps it but changes nothing
// inside.
const std::string kPlainJob = "@echo off\r\n"
                              "echo Please wait for results to be written to file:\r\n"
                              " echo C:\\out\\run.out ...\r\n"
                              "C:\\ZNP\\binnt\\rirora.bat C:\\ZNP\\app\\seed1.dsg GRAPHICS COLOR "
                              "C:\\rdb ENGLISH PID C:\\ZNP\\app FULL - NO "
                              "C:\\ZNP\\res > C:\\out\\run.out\r\n"
                              "notepad.exe C:\\out\\run.out\r\n";

struct Projects : ::testing::Test {
    void SetUp() override {
        alpha = make_project(box, "pa");
        beta = make_project(box, "pb");
        // The ninth line tests that reading stops after eight.
        box.write_file("proj/alpha.gpr", crlf(alpha) + "lines after the eighth are ignored\r\n");
        box.write_file("proj/Beta.GPR", crlf(beta));
        std::vector<std::string> broken = beta;
        // One bad value among eight good ones is enough to keep the project off the list.
        broken[5] = "C:\\missing";
        box.write_file("proj/broken.gpr", crlf(broken));
        box.write_file("proj/notes.txt", "not a project\r\n");
    }
    // The whole parameter file is replaced by the standard values, so changes made to it earlier
    // are lost. Call this before run.
    void save_selected(const std::string &name) {
        std::vector<std::string> p = standard_parameters();
        p[12] = name;
        box.write_parameters(p);
    }
    // The file is split at its line ends and must give 14 lines. A file of any other length gives
    // "<bad file>", which no test expects, so a damaged layout cannot pass as an empty project
    // name.
    std::string selected_line() {
        std::string params = box.parameters();
        std::vector<std::string> lines;
        size_t at = 0, next;
        while ((next = params.find("\r\n", at)) != std::string::npos) {
            lines.push_back(params.substr(at, next - at));
            // The line end is two characters long, so the next line starts 2 further on; text
            // after the last line end is not counted.
            at = next + 2;
        }
        return lines.size() == 14 ? lines[12] : "<bad file>";
    }
    Sandbox box;
    std::vector<std::string> alpha, beta;
};

TEST_F(Projects, TheSavedProjectIsSelectedAndItsValuesGoIntoTheJob) {
    save_selected("beta.gpr"); // compared without regard to case
    ASSERT_EQ(box.run("press 1\n"), 0);
    EXPECT_EQ(box.job(), setlocal_block(beta) + kPlainJob + "endlocal\r\n");
    // The name stays as it was saved and does not take on the spelling of the file, "Beta.GPR".
    EXPECT_EQ(selected_line(), "beta.gpr");
}

TEST_F(Projects, ChoosingAProjectOrTheDefaultEntry) {
    ASSERT_EQ(box.run("select 110 alpha.gpr\npress 1\n"), 0);
    EXPECT_EQ(box.job(), setlocal_block(alpha) + kPlainJob + "endlocal\r\n");
    EXPECT_EQ(selected_line(), "alpha.gpr");

    // This is another name for the same sandbox, so files of the first run are still there.
    Sandbox &b2 = box;
    save_selected("alpha.gpr");
    // The job of the first run has to go, or an old file could be read as the result of the
    // second.
    fs::remove(b2.local("ZNP/binnt/kestra.bat"));
    // Choosing a project first shows that the default entry undoes a choice: the job has no
    // variables and the saved name becomes empty.
    ASSERT_EQ(b2.run("select 110 Beta.GPR\nselect 110 *** DEFAULT ***\npress 1\n"), 0);
    EXPECT_EQ(b2.job(), kPlainJob);
    EXPECT_EQ(selected_line(), "");
}

TEST_F(Projects, AFileWithAnUnresolvableValueIsNotListedAndASavedOneIsCleared) {
    save_selected("broken.gpr");
    // Neither name is in the list, so both commands are ignored and the run goes on with the
    // default entry.
    ASSERT_EQ(box.run("select 110 broken.gpr\nselect 110 notes.txt\npress 1\n"), 0);
    EXPECT_NE(box.log_find("command ignored: select 110 broken.gpr (no such item)"), -1)
        << box.log_text();
    EXPECT_NE(box.log_find("command ignored: select 110 notes.txt (no such item)"), -1);
    EXPECT_EQ(box.job(), kPlainJob);
    // The saved name is not kept for a project that could not be listed.
    EXPECT_EQ(selected_line(), "");
}

TEST_F(Projects, AShortFileDoesNotInheritTheValuesOfTheFileBefore) {
    // Listed after alpha.gpr: its missing lines are empty, so it does not resolve.
    box.write_file("proj/gamma.gpr", crlf({alpha[0], alpha[1], alpha[2]}));
    // Saving the name and selecting it tries both ways of reaching a project that must not be in
    // the list.
    save_selected("gamma.gpr");
    ASSERT_EQ(box.run("select 110 gamma.gpr\npress 1\n"), 0);
    EXPECT_NE(box.log_find("command ignored: select 110 gamma.gpr (no such item)"), -1)
        << box.log_text();
    EXPECT_EQ(box.job(), kPlainJob);
}

TEST_F(Projects, TheDefaultEntryIsKnownByItsTextNotItsPlace) {
    // "!first.gpr" sorts before "*** DEFAULT ***".
    std::vector<std::string> first = make_project(box, "pf");
    box.write_file("proj/!first.gpr", crlf(first));
    // "#0" takes the first entry by its place. The "!" sorts before "*", so that entry is a
    // project here, and code that took place 0 for the default would write a plain job.
    ASSERT_EQ(box.run("select 110 #0\npress 1\n"), 0);
    EXPECT_EQ(box.job(), setlocal_block(first) + kPlainJob + "endlocal\r\n");
    EXPECT_EQ(selected_line(), "!first.gpr");
}

TEST_F(Projects, ABlankOrMissingProjectDirectoryListsOnlyTheDefault) {
    // The four values stand for no path, one that counts as blank because of its leading space, a
    // directory that does not exist, and a form that cannot be parsed.
    for (const char *dir : {"", " C:\\proj", "C:\\nothing", "C:data"}) {
        SCOPED_TRACE(dir);
        Sandbox b;
        std::vector<std::string> p = standard_parameters();
        p[3] = dir;
        p[12] = "alpha.gpr";
        b.write_parameters(p);
        ASSERT_EQ(b.run("select 110 alpha.gpr\npress 1\n"), 0);
        EXPECT_NE(b.log_find("(no such item)"), -1);
        // The saved "alpha.gpr" must not bring in a project when none could be listed.
        EXPECT_EQ(b.job().find("setlocal"), std::string::npos);
    }
}

TEST_F(Projects, HostileProjectValuesStopTheRunWith508) {
    std::vector<std::string> spaced = make_project(box, "ps");
    // The directory exists, so the project is listed and can be chosen. The run stops later, when
    // the value with the space would go into the batch file.
    fs::create_directories(box.local("ps/gen dir"));
    spaced[0] = "C:\\ps\\gen dir";
    box.write_file("proj/spaced.gpr", crlf(spaced));
    EXPECT_EQ(box.run("select 110 spaced.gpr\npress 1\n"), 1);
    // For project values the message names the variable that the job would set.
    EXPECT_NE(box.log_find("text=\"Problem with data entry: GEN_RDB\""), -1) << box.log_text();
    EXPECT_FALSE(box.job_written());
}

TEST(RemoteProjects, OnlyAllowedNodesAreMountedAndEveryMountIsReleased) {
    Sandbox box;
    fs::path node1 = box.root() / "node1";
    fs::path node2 = box.root() / "node2";
    fs::create_directories(node1 / "usr" / "proj");
    std::vector<std::string> local, foreign;
    for (const std::string &d : kDirs) {
        // Both nodes get the same directories, so "far.gpr" can fail only because its node is not
        // allowed, not because something is missing.
        fs::create_directories(node1 / "rdb" / d);
        fs::create_directories(node2 / "rdb" / d);
        local.push_back("node1:/rdb/" + d);
        foreign.push_back("node2:/rdb/" + d);
    }
    // The streams are temporaries and close at the end of each statement, so both files are
    // complete before the run reads them.
    std::ofstream(node1 / "usr" / "proj" / "near.gpr") << crlf(local);
    std::ofstream(node1 / "usr" / "proj" / "far.gpr") << crlf(foreign);
    box.add_config("node node1 " + node1.string());
    // The node is known to the sandbox but is not in the mount setting, which is what has to stop
    // it.
    box.add_config("node NODE2 " + node2.string());
    std::vector<std::string> p = standard_parameters();
    p[3] = "node1:/usr/proj";
    box.write_parameters(p);
    ASSERT_EQ(box.run("select 110 far.gpr\nselect 110 near.gpr\npress 1\n"), 0);
    EXPECT_NE(box.log_find("command ignored: select 110 far.gpr (no such item)"), -1)
        << box.log_text();
    EXPECT_EQ(box.log_find("node=\"node2\""), -1) << "a node outside the setting was mounted";
    int mount = box.log_find("znpmount mount node=\"node1\" path=\"/usr/proj\" result=1");
    // Nine mounts are released: one for the project directory and one for each of the eight
    // directories in "near.gpr". The refused project adds none.
    int release = box.log_find("znpmount unmount_all released=9");
    EXPECT_GE(mount, 0);
    EXPECT_GT(release, mount);
    // The release has to come before the start. A missing start would give -1 and fail here as
    // well.
    EXPECT_LT(release, box.log_find("createprocess"));
    // The job carries the remote form and not the local path of the mount, which no longer exists
    // when the job runs.
    EXPECT_NE(box.job().find("set GEN_RDB=node1:/rdb/gen\r\n"), std::string::npos);
    EXPECT_EQ(ZNPMOUNT_mount_count(), 0);
}

TEST(RemoteProjects, TheMountSettingNamesTheNodesThatMayBeMounted) {
    Sandbox box;
    fs::path node1 = box.root() / "node1";
    fs::create_directories(node1 / "usr" / "proj");
    box.add_config("node node1 " + node1.string());
    // Names in the setting are separated by semicolons. "node1" is configured but not among them,
    // so not even a mount attempt may show in the log.
    box.add_registry(
        "HKLM\\SOFTWARE\\Vornhal\\ZNP2D\\CurrentVersion|MountNodes|REG_SZ|other; KHOST");
    std::vector<std::string> p = standard_parameters();
    p[3] = "node1:/usr/proj";
    box.write_parameters(p);
    ASSERT_EQ(box.run("press 2\n"), 0);
    EXPECT_EQ(box.log_find("znpmount mount"), -1) << box.log_text();
}

TEST(RemoteProjects, CancelReleasesTheMountsMadeWhileListing) {
    Sandbox box;
    fs::path node1 = box.root() / "node1";
    fs::create_directories(node1 / "usr" / "proj");
    box.add_config("node node1 " + node1.string());
    std::vector<std::string> p = standard_parameters();
    p[3] = "node1:/usr/proj";
    box.write_parameters(p);
    // No project is chosen, so the mount checked below comes from filling the list when the dialog
    // opens.
    ASSERT_EQ(box.run("press 2\n"), 0);
    EXPECT_GE(box.log_find("znpmount mount node=\"node1\" path=\"/usr/proj\" result=1"), 0)
        << box.log_text();
    // The project directory is empty, so it is the one mount to release; Cancel must do this just
    // as OK does.
    EXPECT_GE(box.log_find("znpmount unmount_all released=1"), 0);
}

} // namespace
