// The host's byte searches give what a plain search one byte at a time gives, wherever the bytes
// lie against the sixteen-byte blocks they are read in.
#include "system/ByteSearch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace mv72::host::system {
namespace {

const char* PlainNth(const char* begin, const char* end, char byte, std::size_t n) {
    for (const char* at = begin; at != end; ++at)
        if (*at == byte && --n == 0)
            return at;
    return end;
}

TEST(ByteSearch, FindNthAsOneByteAtATime) {
    std::mt19937 random(72);
    // Few kinds of byte, so that the one looked for comes often, and now and then in a row.
    const std::string kinds = "|||a 0\xD0\x80";
    std::string bytes;
    for (int round = 0; round < 200000; ++round) {
        bytes.resize(random() % 80);
        for (char& byte : bytes)
            byte = kinds[random() % kinds.size()];
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        const char* const begin = bytes.data() + from;
        const char* const end = bytes.data() + bytes.size();
        const char byte = kinds[random() % kinds.size()];
        const std::size_t n = 1 + random() % 8;
        ASSERT_EQ(FindNth(begin, end, byte, n), PlainNth(begin, end, byte, n))
            << "round " << round << ", byte " << int(byte) << ", n " << n;
    }
}

} // namespace
} // namespace mv72::host::system
