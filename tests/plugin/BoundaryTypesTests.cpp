// What crosses the boundary, on its own: reference counting through RefPtr, and the system
// strings.
#include "Plugin/Bstr.h"
#include "Plugin/RefCounted.h"
#include "Plugin/RefPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace mv72::test {
namespace {

// Records AddRef and Release in one shared log.
struct Counted final : Plugin::IRefCounted {
    Counted(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;
    int count = 1;
    void AddRef() override { log.push_back("AddRef " + name), ++count; }
    bool Release() override {
        log.push_back("Release " + name);
        return --count == 0;
    }
};

TEST(RefPtr, AdoptShareReplaceAndDetach) {
    std::vector<std::string> log;
    Counted a(log, "a"), b(log, "b");
    {
        auto held = Plugin::RefPtr<Counted>::Adopt(&a);
        EXPECT_TRUE(log.empty());
        held = Plugin::RefPtr<Counted>::Share(&b);
        EXPECT_EQ(held.Get(), &b); // stored before the old one goes
        EXPECT_EQ(log, (std::vector<std::string>{"AddRef b", "Release a"}));
        Counted* detached = held.Detach();
        EXPECT_EQ(detached, &b);
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(b.count, 2);
}

TEST(Bstr, LengthAndTerminator) {
    const Plugin::UniqueBstr text(::SysAllocString(L"abc"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(::SysStringLen(text.get()), 3u);
    EXPECT_EQ(text.get()[3], L'\0');
    const Plugin::UniqueBstr part(::SysAllocStringLen(L"abcdef", 2));
    EXPECT_EQ(Plugin::ToWString(part), L"ab");
    EXPECT_EQ(::SysAllocString(nullptr), nullptr);
    ::SysFreeString(nullptr);
#if !defined(_WIN32)
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<char*>(text.get()) - 4, 4);
    EXPECT_EQ(bytes, 3 * sizeof(wchar_t)); // the prefix counts bytes
#endif
}

} // namespace
} // namespace mv72::test
