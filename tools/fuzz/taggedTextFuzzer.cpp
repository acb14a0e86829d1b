// Feeds arbitrary bytes to the stand-in host's Tagged Text reader and checks that what it reads
// is consistent: the runs cover the text, paragraphs end where the text has paragraph ends, and
// hyperlinks lie in the text. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target taggedTextFuzzer
//   build-fuzz/tools/fuzz/taggedTextFuzzer -max_total_time=300 -timeout=5 /tmp/tagged-corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/TaggedText.h"
#include "host/TextModel.h"

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

int64_t total(const std::vector<host::TaggedRun>& runs)
{
    int64_t sum = 0;
    for (const host::TaggedRun& run : runs) {
        check(run.length > 0, "a run without characters");
        sum += run.length;
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    const host::TaggedText text = host::TaggedTextReader::read(bytes);
    const int64_t length = static_cast<int64_t>(text.text.size());
    check(total(text.chars) == length, "character runs do not cover the text");
    check(total(text.paragraphs) == length, "paragraphs do not cover the text");
    int64_t start = 0;
    for (const host::TaggedRun& paragraph : text.paragraphs) {
        start += paragraph.length;
        check(start == length || text.text[start - 1] == host::kTextChar_CR, "a paragraph does not end in CR");
    }
    for (const host::TaggedHyperlink& link : text.hyperlinks)
        check(link.start >= 0 && link.start <= length && link.length >= 0, "a hyperlink outside the text");
    return 0;
}
