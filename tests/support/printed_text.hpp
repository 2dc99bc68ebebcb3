// The text a printer writes, caught in a memory stream: shared by the tests,
// the fuzz steps and the benchmarks of the text forms.
#ifndef TESTS_SUPPORT_PRINTED_TEXT_HPP
#define TESTS_SUPPORT_PRINTED_TEXT_HPP

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

// Runs print(FILE *) on a memory stream and returns what it wrote; "" (and
// print not run) when the stream cannot be opened.
template <class Print>
std::string printed_text(Print print) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    if (!out) return std::string();
    print(out);
    std::fclose(out);
    std::string text(buf ? buf : "", len);
    std::free(buf);
    return text;
}

} // namespace testsupport

#endif
