// Runs a fuzz step over every file of a seed corpus under fuzz/corpus, so
// that every input that once mattered stays a regression test.
#ifndef TESTS_FUZZ_CORPUS_DIR_HPP
#define TESTS_FUZZ_CORPUS_DIR_HPP

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corpus {

inline std::string dir_of(const char *name) { return std::string(BS_SOURCE_DIR) + "/fuzz/corpus/" + name; }

// Calls step(bytes, size) for each seed of fuzz/corpus/<name>; the number
// of seeds run.
template <class Step> int run_all(const char *name, Step step) {
    const std::string dir = dir_of(name);
    DIR *d = opendir(dir.c_str());
    if (!d) {
        ADD_FAILURE() << "no corpus " << dir;
        return 0;
    }
    int files = 0;
    while (dirent *ent = readdir(d)) {
        if (ent->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + ent->d_name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(ent->d_name);
        step(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ++files;
    }
    closedir(d);
    return files;
}

} // namespace corpus

#endif
