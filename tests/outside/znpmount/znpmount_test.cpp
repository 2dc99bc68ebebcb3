// The mount library: configured nodes, the path check, repeated mounts and
// the release of all mounts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/znpmount/znpmount.h"
#include "outside/znpmount/znpmount_testing.h"

namespace fs = std::filesystem;

// Mounts paths of a node configured as a temporary directory and checks the local path handed
// back, the mount count and the log. A table of requests runs against one configuration, so mounts
// made by earlier rows are still held for later ones. Releasing them and reading the log come
// last.
TEST(Znpmount, MountsConfiguredNodesOnly) {
    char tmpl[] = "/tmp/znp-test-XXXXXX";
    fs::path root = mkdtemp(tmpl);
    fs::create_directories(root / "n1" / "usr" / "rdb");
    std::ofstream(root / "conf") << "drive C /elsewhere\nnode Node1 " << (root / "n1").string()
                                 << "\n";
    setenv("ZNPMOUNT_CONFIG", (root / "conf").c_str(), 1);
    setenv("ZNPMOUNT_LOG", (root / "log").c_str(), 1);
    // The environment has to be set before the reset for the library to start from this
    // configuration.
    ZNPMOUNT_reset();
    struct Case {
        const char *node, *path;
        int result;
        std::string local;
    };
    const Case cases[] = {
        {"node1", "/usr/rdb", 1, (root / "n1" / "usr" / "rdb").string()},
        {"NODE1", "\\usr\\rdb\\", 1, (root / "n1" / "usr" / "rdb").string()},
        {"node1", "/usr/rdb", 1,
         (root / "n1" / "usr" / "rdb").string()}, // repeated: the same mount
        {"node1", "/usr/none", 0, ""},
        {"node1", "/usr/../../etc", 0, ""},
        {"node2", "/usr/rdb", 0, ""},
        {"", "/usr/rdb", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.node) + c.path);
        // Starting with junk shows that a refused mount clears the local path.
        char local[ZNPMOUNT_LOCAL_PATH_MAX] = "junk";
        EXPECT_EQ(ZNPMOUNT_filesystem_mount(c.node, c.path, local, 0), c.result);
        EXPECT_EQ(std::string(local), c.local);
    }
    // Three rows succeed but the count is 2, because the third repeats the first.
    EXPECT_EQ(ZNPMOUNT_mount_count(), 2);
    ZNPMOUNT_unmount_all();
    EXPECT_EQ(ZNPMOUNT_mount_count(), 0);
    // The log is read after the release so that the unmount_all line is in it.
    std::ifstream in(root / "log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        all.find("znpmount mount node=\"node2\" path=\"/usr/rdb\" result=0 (node not configured)"),
        std::string::npos);
    EXPECT_NE(all.find("result=0 (path leaves the node's tree)"), std::string::npos);
    EXPECT_NE(all.find("znpmount unmount_all released=2"), std::string::npos) << all;
    fs::remove_all(root);
}
