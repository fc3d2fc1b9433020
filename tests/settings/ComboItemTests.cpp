// The settings' drop-down items and their enumerator, which a host reaches only through the
// property list.
#include "Plugin/Bstr.h"
#include "Plugin/RefPtr.h"
#include "settings/ComboItem.h"
#include "settings/EnumeratorImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv72::test {
namespace {

// On an empty container, MoveNext past the end and Reset both leave HasCurrent false.
TEST(Enumerator, EmptyContainer) {
    const std::vector<int> empty;
    Plugin::CEnumeratorImpl<std::vector<int>> e(empty);
    EXPECT_FALSE(e.HasCurrent());
    e.MoveNext();
    EXPECT_FALSE(e.HasCurrent());
    e.Reset();
    EXPECT_FALSE(e.HasCurrent());
}

// Stepping past the last element stays at the end. Reset returns to the first element.
TEST(Enumerator, TwoElementsEndAndReset) {
    const std::vector<int> two = {10, 20};
    Plugin::CEnumeratorImpl<std::vector<int>> e(two);
    ASSERT_TRUE(e.HasCurrent());
    EXPECT_EQ(e.GetCurrent(), 10);
    e.MoveNext();
    EXPECT_EQ(e.GetCurrent(), 20);
    e.MoveNext();
    EXPECT_FALSE(e.HasCurrent());
    e.MoveNext();
    EXPECT_FALSE(e.HasCurrent());
    e.Reset();
    ASSERT_TRUE(e.HasCurrent());
    EXPECT_EQ(e.GetCurrent(), 10);
}

// The item starts with a count of zero, not one. Two AddRefs give 2, and the second Release
// reports the last one gone.
TEST(ComboItem, CountsPlainlyFromZero) {
    auto* item = new Plugin::Detail::CComboItem(1, L"x");
    EXPECT_EQ(item->RefCount(), 0);
    item->AddRef();
    item->AddRef();
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_FALSE(item->Release());
    EXPECT_TRUE(item->Release());
}

TEST(ComboItem, TextIsANewStringEveryCallAndNeverNullWhenEmpty) {
    // Share adds the item's first reference, so the RefPtr is its only owner and releases it at
    // scope end.
    auto item = Plugin::RefPtr<Plugin::IComboItem>::Share(new Plugin::Detail::CComboItem(7, L""));
    const Plugin::UniqueBstr first(item->GetText());
    const Plugin::UniqueBstr second(item->GetText());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Empty text still comes back as a non-null string of length 0 with a terminator.
    EXPECT_EQ(::SysStringLen(first.get()), 0u);
    EXPECT_EQ(first.get()[0], L'\0');
    EXPECT_EQ(item->GetValue(), 7);
}

} // namespace
} // namespace mv72::test
