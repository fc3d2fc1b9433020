// The points' scratch stream: what goes in in pieces of any size, across its blocks and past
// a block in one piece, comes back byte for byte, read in other pieces or copied whole, and
// emptying it leaves nothing of before.
#include "points/Scratch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace mv72::host::points {
namespace {

// 300 KiB in pieces of 1 to 300 bytes, one of them 200 KiB: no two neighbouring bytes alike.
std::string Pieces(Scratch& scratch) {
    std::string all;
    std::size_t length = 1;
    while (all.size() < 300 * 1024) {
        const std::size_t size = all.size() > 40000 && all.size() < 41000 ? 200 * 1024 : length;
        std::string piece;
        for (std::size_t i = 0; i < size; ++i)
            piece += char('a' + (all.size() + i) % 23);
        scratch.Write(piece);
        all += piece;
        length = length % 300 + 1;
    }
    return all;
}

TEST(Scratch, GivesBackWhatWasWrittenReadInOtherPieces) {
    std::stringstream stream;
    Scratch scratch(stream);
    const std::string written = Pieces(scratch);
    EXPECT_EQ(scratch.Size(), written.size());
    for (const std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(65537)}) {
        scratch.Rewind();
        std::string back;
        std::string piece(step, '\0');
        std::size_t left = written.size();
        while (left >= step) {
            ASSERT_TRUE(scratch.Read(piece.data(), step));
            back += piece;
            left -= step;
        }
        EXPECT_FALSE(scratch.Read(piece.data(), left + 1)) << "past the end";
        if (left > 0) {
            ASSERT_TRUE(scratch.Read(piece.data(), left));
            back.append(piece, 0, left);
        }
        EXPECT_TRUE(back == written) << "read " << step << " bytes at a time";
    }
}

TEST(Scratch, CopiesEverythingAndClearsForWhatComesNext) {
    std::stringstream stream;
    Scratch scratch(stream);
    const std::string written = Pieces(scratch);
    std::ostringstream copy;
    scratch.CopyTo(copy, "test");
    EXPECT_TRUE(copy.str() == written);

    Pieces(scratch); // some of it still on its way to the stream when emptied
    scratch.Clear();
    scratch.Write("after");
    std::ostringstream again;
    scratch.CopyTo(again, "test");
    EXPECT_EQ(again.str(), "after");
    scratch.Rewind();
    char five[5];
    ASSERT_TRUE(scratch.Read(five, 5));
    EXPECT_EQ(std::string(five, 5), "after");
    EXPECT_FALSE(scratch.Read(five, 1));
}

} // namespace
} // namespace mv72::host::points
