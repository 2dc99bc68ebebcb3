// Directory paths: the accepted forms and their split into node and path,
// local resolution by presence, remote resolution through the mounts.
#include <gtest/gtest.h>

#include "tests/kestra/sandbox.hpp"

namespace {

TEST(Paths, PathsSplitIntoNodeAndPath) {
    struct Case {
        const char *dir_path;
        int ok;
        const char *node, *path;
    };
    const Case cases[] = {
        {"C:\\data", 1, "", "C:\\data"},
        {"C:", 1, "", "C:"},
        {"C:data", 0, "", ""},
        {"\\data", 1, "", "\\data"},
        {"\\1data", 0, "", ""},
        {"node1:/usr/rdb", 1, "node1", "/usr/rdb"},
        {"x:/usr/rdb", 0, "", ""},
        {"\\\\server\\share\\dir", 1, "KHOST", "\\\\server\\share\\dir"},
        {"\\\\node1\\usr2:/rdb", 1, "node1", "usr2:/rdb"},
        {"\\\\node1:x", 1, "node1:x", ""},
        {"", 0, "", ""},
        {"1abc:/x", 0, "", ""},
        {"name", 0, "", ""},
        {"\xe9t\xe9:/x", 0, "", ""}, // a byte above 127 is no letter here
    };
    Sandbox box;
    // The functions are called directly and not through run, so the sandbox has to be prepared by
    // hand first.
    box.prepare();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir_path);
        // The junk shows that both outputs are written in every case: a refused path must leave
        // them empty, not as they were.
        char node[kestra::kNodeCapacity] = "junk", path[kestra::kPathCapacity] = "junk";
        EXPECT_EQ(split_directory_spec(c.dir_path, node, path), c.ok);
        EXPECT_STREQ(node, c.node);
        EXPECT_STREQ(path, c.path);
    }
    char node[kestra::kNodeCapacity], path[kestra::kPathCapacity];
    // A node name of 201 letters is refused and not cut, as a shortened name could be that of
    // another node.
    EXPECT_EQ(split_directory_spec(("a" + std::string(200, 'n') + ":/p").c_str(), node, path), 0);
    EXPECT_EQ(split_directory_spec(nullptr, node, path), 0);
}

TEST(Paths, DirectoriesResolveLocallyByPresenceAndRemotelyByMount) {
    Sandbox box;
    fs::create_directories(box.local("data"));
    fs::path node1 = box.root() / "n1";
    fs::create_directories(node1 / "usr" / "rdb");
    box.add_config("node node1 " + node1.string());
    box.prepare();
    // Being configured is not enough: a node must also be named in this setting before a path on
    // it is resolved.
    kestra::g_front.mount_nodes = {"node1", "KHOST"};
    struct Case {
        const char *dir_path;
        int ok;
        std::string local;
    };
    // A local path comes back as it was typed, so "c:\DATA" keeps its case. A remote one becomes
    // the directory behind the mount. "node1:/usr/../../etc" climbs above the root of the node and
    // is refused.
    const Case cases[] = {
        {"C:\\data", 1, "C:\\data"},
        {"c:\\DATA", 1, "c:\\DATA"}, // looked up without regard to case
        {"C:", 1, "C:"},
        {"\\data", 1, "\\data"},
        {"C:\\nothing", 0, ""},
        {"node1:/usr/rdb", 1, (node1 / "usr" / "rdb").string()},
        {"NODE1:/usr/nothing", 0, ""},
        {"node1:/usr/../../etc", 0, ""},
        {"node9:/usr/rdb", 0, ""}, // not in the mount setting
        {"C:data", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir_path);
        char local[kestra::kValueCapacity] = "";
        EXPECT_EQ(resolve_directory(c.dir_path, local, 0), c.ok);
        // The output is compared on success alone; what a failed call leaves in it is not fixed by
        // this test.
        if (c.ok) {
            EXPECT_EQ(std::string(local), c.local);
        }
    }
    EXPECT_EQ(box.log_find("msgbox"), -1) << "a silent call showed a box";
}

TEST(Paths, AReportingCallShowsWhyThePathFailed) {
    Sandbox box;
    box.prepare();
    char local[kestra::kValueCapacity];
    // The last argument turns the message boxes on. A path that cannot be parsed and one that does
    // not exist get different texts, both quoting the path as typed.
    EXPECT_EQ(resolve_directory("C:data", local, 1), 0);
    EXPECT_EQ(resolve_directory("C:\\nothing", local, 1), 0);
    EXPECT_NE(box.log_find("msgbox caption=\"Directory Path problem\" text=\"'C:data' had a syntax "
                           "error and could not be "
                           "parsed.  Please enter path again.\" type=0x00002010"),
              -1)
        << box.log_text();
    EXPECT_NE(
        box.log_find(
            "text=\"'C:\\nothing' could not be located or had no read access.  Please enter path "
            "again.\""),
        -1);
}

TEST(Paths, AFilePathIsRewrittenWithItsResolvedDirectory) {
    Sandbox box;
    fs::path node1 = box.root() / "n1";
    fs::create_directories(node1 / "out");
    box.add_config("node node1 " + node1.string());
    box.prepare();
    kestra::g_front.mount_nodes = {"node1"};
    // The path is rewritten in place and may grow, so the buffer has room to spare.
    // "node1:/out/r.txt" is cut at its last separator, "node1:/out" is resolved and "r.txt" is put
    // back after a backslash.
    char path[kestra::kValueCapacity * 2] = "node1:/out/r.txt";
    ASSERT_EQ(resolve_file_directory(path, sizeof path), 1);
    EXPECT_EQ(std::string(path), (node1 / "out").string() + "\\r.txt");
    // A bare file name has no directory to resolve, which counts as a failure and leaves the text
    // alone.
    char bad[64] = "nodir.txt";
    EXPECT_EQ(resolve_file_directory(bad, sizeof bad), 0);
    EXPECT_STREQ(bad, "nodir.txt");
    // The 16 characters fit, but the resolved path does not. The call must then fail with the old
    // text whole, not half overwritten.
    char small[24] = "node1:/out/r.txt";
    EXPECT_EQ(resolve_file_directory(small, sizeof small), 0);
    EXPECT_STREQ(small, "node1:/out/r.txt");
}

} // namespace
