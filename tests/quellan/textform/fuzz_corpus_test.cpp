// Runs the fuzz step of fuzz/textform_readers.hpp over the seed corpus and over
// deterministic mutations of each seed (byte changes, cuts, repeated and
// dropped spans, hostile numbers spliced in), so every test run covers what
// the fuzzer starts from.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/textform_readers.hpp"

namespace {

// Feeds seed files, an empty input and randomly altered copies of the seeds to the text readers.
// The test loads the seeds, mutate changes a copy, and run passes each text to run_readers with
// fail as the callback. The text being tried is kept in a global, so run must store it before the
// readers start.
std::string corpus_dir() { return std::string(BS_SOURCE_DIR) + "/fuzz/corpus/textform_readers"; }

std::vector<std::string> load_seeds() {
    std::vector<std::string> seeds;
    const std::string dir = corpus_dir();
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            // Skips the "." and ".." entries along with hidden files.
            if (e->d_name[0] == '.') continue;
            std::ifstream f(dir + "/" + e->d_name, std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            seeds.push_back(ss.str());
        }
        closedir(d);
    }
    return seeds;
}

// Global because the callback receives only a message, and the report needs the input as well.
std::string current_case;
void fail(const char *what) { ADD_FAILURE() << what << "\n--- input ---\n" << current_case; }

void run(const std::string &text) {
    current_case = text;
    textfuzz::run_readers(reinterpret_cast<const uint8_t *>(text.data()), text.size(), fail);
}

std::string mutate(std::string s, std::mt19937 &rng) {
    // Order matters: the number replacement below draws from the first ten entries only, so
    // keywords must stay after them.
    static const char *splices[] = {"-1",         "0",        "99999999999999999999",
                                    "2147483648", "1e308",    "nan",
                                    "0.0001",     "17",       "1000000",
                                    "\n",         " ",        "order",
                                    "u_order",    "rational", "unweighted",
                                    "HEX nt ",    "boundary"};
    const int steps = 1 + (int)(rng() % 3);
    // Cutting at position 0 can leave the text empty, and the remainder by s.size() would then
    // divide by zero.
    for (int k = 0; k < steps && !s.empty(); ++k) {
        const size_t at = rng() % s.size();
        switch (rng() % 6) {
        case 0: s[at] = (char)(rng() % 256); break;
        case 1: s.resize(at); break;
        case 2: s.erase(at, 1 + rng() % 16); break;
        case 3: s.insert(at, s.substr(at, 1 + rng() % 32)); break;
        case 4: s.insert(at, splices[rng() % (sizeof splices / sizeof *splices)]); break;
        default: { // replace the number starting here with a hostile one
            // The span runs to the next white space. If the position is itself white space the
            // span is empty and the entry is only inserted.
            size_t end = at;
            while (end < s.size() && !isspace((unsigned char)s[end])) ++end;
            s.replace(at, end - at, splices[rng() % 10]);
        }
        }
    }
    return s;
}

TEST(TextReadersFuzz, SeedCorpusAndItsMutationsKeepTheProperties) {
    const std::vector<std::string> seeds = load_seeds();
    // A directory that cannot be opened yields no seeds, so this stops the test from passing
    // without having read any.
    ASSERT_GE(seeds.size(), 5u) << corpus_dir();
    run("");
    std::mt19937 rng(20240611u);
    for (const std::string &seed : seeds) {
        run(seed);
        // Each mutation starts from the unchanged seed, so changes do not pile up beyond the one
        // to three steps of a single call.
        for (int i = 0; i < 400; ++i) run(mutate(seed, rng));
    }
}

} // namespace
