// Runs a fuzz entry point over every file of a corpus directory once, so the
// seeds (and every finding added to them) stay regression tests of the
// ordinary test run.  A broken property aborts inside the entry point; a
// sanitizer report fails the run; an empty or missing corpus fails too.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    DIR *dir = opendir(argv[1]);
    if (dir == nullptr) {
        std::fprintf(stderr, "%s: cannot open corpus %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<std::string> files;
    while (dirent *ent = readdir(dir)) {
        if (ent->d_name[0] != '.') files.push_back(std::string(argv[1]) + "/" + ent->d_name);
    }
    closedir(dir);
    for (const std::string &name : files) {
        std::ifstream in(name, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu corpus inputs of %s ran clean\n", files.size(), argv[1]);
    return files.empty() ? 1 : 0;
}
