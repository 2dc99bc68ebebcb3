// Runs the structured text fuzz entry over its seed corpus, so that every
// input that once mattered stays a regression test.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/structured_text_fuzz.cpp"

namespace {

std::string corpus_dir() {
    return std::string(BS_SOURCE_DIR) + "/fuzz/corpus/structured_text";
}

TEST(StructuredTextCorpus, EverySeedRunsClean) {
    const std::string dir = corpus_dir();
    DIR *d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int files = 0;
    while (dirent *ent = readdir(d)) {
        if (ent->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + ent->d_name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ++files;
    }
    closedir(d);
    EXPECT_GT(files, 0);
}

} // namespace
