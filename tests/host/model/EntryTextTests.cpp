// An entry's text: each text taken whole in the room it keeps, however long the one before.
#include "model/EntryText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mv72::host {
namespace {

TEST(EntryText, TakesEachTextExactlyInTheRoomItKeeps) {
    // No two characters alike, so that a piece copied to the wrong place shows; lengths up and
    // down run through every way a text is copied and reuse the room a longer one left.
    const std::wstring distinct = L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя0123456789";
    EntryText text;
    for (std::size_t size = 0; size <= distinct.size(); ++size) {
        text.Assign(std::wstring_view(distinct).substr(0, size));
        ASSERT_EQ(text.View(), distinct.substr(0, size));
    }
    for (std::size_t size = distinct.size() + 1; size-- > 0;) {
        text.Assign(std::wstring_view(distinct).substr(distinct.size() - size));
        ASSERT_EQ(text.View(), distinct.substr(distinct.size() - size));
    }
    EXPECT_TRUE(EntryText().View().empty());

    EntryText other = L"Ст1";
    text.Swap(other);
    EXPECT_EQ(text.View(), L"Ст1");
    EXPECT_TRUE(other.View().empty());
    EntryText copy = text;
    copy.Assign(L"копия");
    EXPECT_EQ(text.View(), L"Ст1");
    EXPECT_EQ(copy.View(), L"копия");
    text.Clear();
    EXPECT_TRUE(text.View().empty());
}

} // namespace
} // namespace mv72::host
