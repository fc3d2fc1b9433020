// A library opened at run time: its functions found by name and typed by the caller, none where
// it has no such function, and the system's reason where there is no such library.
#include "system/SharedLibrary.h"

#include "Plugin/Plugin.h"
#include "Plugin/RefPtr.h"
#include "kit/PluginLibrary.h"

#include <gtest/gtest.h>

namespace mv72::host {
namespace {

TEST(SharedLibrary, FindsItsFunctionsTyped) {
    // The plug-in built beside the tests, by its path.
    const system::SharedLibrary library(PluginLibrary::DefaultPath().u8string());
    ASSERT_TRUE(library.Loaded()) << library.Error();
    EXPECT_TRUE(library.Error().empty());
    // Typed by its declaration, as a host types what it opens.
    const auto create = library.Find<decltype(&::CreatePlugin)>("CreatePlugin");
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(Plugin::RefPtr<Plugin::IGroundBasedMIP>::Adopt(create()));
    EXPECT_EQ(library.Find<decltype(&::CreatePlugin)>("NoSuchFunction"), nullptr);
}

TEST(SharedLibrary, SaysWhyWhereThereIsNone) {
    const system::SharedLibrary library("mv72-no-such-library");
    EXPECT_FALSE(library.Loaded());
    EXPECT_FALSE(library.Error().empty());
    EXPECT_EQ(library.Find<decltype(&::CreatePlugin)>("CreatePlugin"), nullptr);
}

} // namespace
} // namespace mv72::host
