// The plug-in object as a host sees it: identity, interfaces, counting, settings, Import.
#include "Host.h"
#include "MV72Version.h"
#include "kit/Text.h"

#include "Plugin/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace mv72::test {
namespace {

// Takes ownership of the returned string so it is freed on every path, reports a null result
// without stopping the test, and converts the text to UTF-8 for comparison with narrow literals.
std::string Take(BSTR text) {
    const Plugin::UniqueBstr held(text);
    EXPECT_NE(held, nullptr);
    return Utf8(Plugin::ToWString(held));
}

TEST(Identity, NameFilterVersionAndId) {
    auto plugin = NewPlugin();
    EXPECT_EQ(Take(plugin->GetName()), "MV72");
    EXPECT_EQ(Take(plugin->GetFormatName()), "MV72");
    EXPECT_EQ(Take(plugin->GetFileFilter()), "*.txt");
    EXPECT_EQ(plugin->GetVersion(), MV72_VERSION_MAJOR);

    // The identifier is compared byte by byte with memcmp, so every field has to match, including
    // the eight trailing bytes.
    const GUID id = plugin->GetId();
    const GUID expected = {
        0x79D2720C, 0x030B, 0x41CE, {0xB9, 0x28, 0xC0, 0xF8, 0x23, 0x6B, 0x37, 0x1D}};
    EXPECT_EQ(std::memcmp(&id, &expected, sizeof id), 0);
}

// Distinct pointers from two calls show that each call allocates a fresh string that the caller
// owns. Length 4 is the character count of "MV72".
TEST(Identity, EveryTextIsANewSystemString) {
    auto plugin = NewPlugin();
    const Plugin::UniqueBstr first(plugin->GetName());
    const Plugin::UniqueBstr second(plugin->GetName());
    const Plugin::UniqueBstr format(plugin->GetFormatName());
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), format.get());
    EXPECT_EQ(::SysStringLen(first.get()), 4u);
}

// Detach takes the raw pointer out of the RefPtr without releasing it, so the test counts by hand.
// Release returns true only when it drops the last reference.
TEST(Counting, CreatePluginHandsOutOneReference) {
    Plugin::IGroundBasedMIP* plugin = Library().CreatePlugin().Detach();
    EXPECT_TRUE(plugin->Release());

    plugin = Library().CreatePlugin().Detach();
    plugin->AddRef();
    EXPECT_FALSE(plugin->Release());
    EXPECT_TRUE(plugin->Release());
}

// The plug-in object's count is interlocked: references taken and dropped on many threads at
// once leave it exact.
TEST(Counting, ReferencesFromManyThreads) {
    // Four threads each run 100000 AddRef/Release pairs. If any increment or decrement were lost,
    // the final Release would not be the one that reaches zero.
    Plugin::IGroundBasedMIP* plugin = Library().CreatePlugin().Detach();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([plugin] {
            for (int i = 0; i < 100000; ++i) {
                plugin->AddRef();
                plugin->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(plugin->Release());
}

// Types 0, 1 and 2 all return the plug-in pointer itself, and each successful call adds one
// reference.
TEST(Counting, GetInterfaceAddsAReferenceForKnownTypesOnly) {
    Plugin::IGroundBasedMIP* plugin = Library().CreatePlugin().Detach();
    for (int type : {0, 1, 2})
        EXPECT_EQ(plugin->GetInterface(type), static_cast<void*>(plugin)) << type;
    // Unknown types, negative ones included, return null and leave the count alone. This is why
    // exactly three extra Releases precede the last one.
    for (int type : {3, -1, 1000})
        EXPECT_EQ(plugin->GetInterface(type), nullptr) << type;
    // One reference from CreatePlugin and three from GetInterface.
    EXPECT_FALSE(plugin->Release());
    EXPECT_FALSE(plugin->Release());
    EXPECT_FALSE(plugin->Release());
    EXPECT_TRUE(plugin->Release());
}

// The controller pointer differs from the plug-in pointer because it is a separate base subobject
// of the same object. Repeated calls give the same pointer, and a single Release still destroys
// the object.
TEST(Counting, ControllerIsTheSecondBaseAndAddsNoReference) {
    Plugin::IGroundBasedMIP* plugin = Library().CreatePlugin().Detach();
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(static_cast<void*>(controller), static_cast<void*>(plugin));
    EXPECT_EQ(plugin->GetPropertyListViewController(), controller);
    EXPECT_TRUE(controller->Query());
    EXPECT_TRUE(plugin->Release());
}

// stored seeds the host's settings before LoadSettings. The two saved fields are what SaveSettings
// must then write.
struct SettingsCase {
    std::map<std::wstring, int> stored;
    int savedCodeStartPos;
    int savedMode;
};

class Settings : public ::testing::TestWithParam<SettingsCase> {};

// LoadSettings must read CodeStartPos with default 22 and then vAnglvDist with default 0, in that
// order. The log records the default passed with each read.
TEST_P(Settings, LoadThenSave) {
    const SettingsCase& c = GetParam();
    auto plugin = NewPlugin();
    MapSettings settings;
    settings.values = c.stored;
    plugin->LoadSettings(&settings);
    EXPECT_EQ(settings.log,
              (std::vector<std::string>{"ReadInt(CodeStartPos, 22)", "ReadInt(vAnglvDist, 0)"}));

    MapSettings saved;
    plugin->SaveSettings(&saved);
    EXPECT_EQ(saved.log, (std::vector<std::string>{
                             "WriteInt(CodeStartPos, " + std::to_string(c.savedCodeStartPos) + ")",
                             "WriteInt(vAnglvDist, " + std::to_string(c.savedMode) + ")"}));
}

// Only mode 1 survives a load, and 2 or -1 are saved as 0. CodeStartPos is kept as stored, so even
// 0 and 100 come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, Settings,
    ::testing::Values(SettingsCase{{}, 22, 0}, SettingsCase{{{L"vAnglvDist", 1}}, 22, 1},
                      SettingsCase{{{L"vAnglvDist", 2}}, 22, 0},
                      SettingsCase{{{L"vAnglvDist", -1}}, 22, 0},
                      SettingsCase{{{L"CodeStartPos", 0}}, 0, 0},
                      SettingsCase{{{L"CodeStartPos", 100}, {L"vAnglvDist", 1}}, 100, 1}));

TEST(Settings, NewObjectSavesTheDefaults) {
    auto plugin = NewPlugin();
    MapSettings saved;
    plugin->SaveSettings(&saved);
    EXPECT_EQ(saved.log,
              (std::vector<std::string>{"WriteInt(CodeStartPos, 22)", "WriteInt(vAnglvDist, 0)"}));
}

// With an empty list, Import resets it once, asks HasCurrent once, and never calls the target.
TEST(Import, EmptyFileListTouchesNothing) {
    auto plugin = NewPlugin();
    FileList files({});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(files.resets, 1);
    EXPECT_EQ(files.hasCurrentCalls, 1);
    EXPECT_TRUE(target.calls.empty());
}

} // namespace
} // namespace mv72::test
