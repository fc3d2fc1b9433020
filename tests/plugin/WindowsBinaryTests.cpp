// The Windows library as the system sees it: its string table and version record, and a file
// shared with a writer (check-exports.sh checks its export and import tables, without wine).
#include "Host.h"
#include "MV72Version.h"
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mv72::test {
namespace {

HMODULE Module() {
    return static_cast<HMODULE>(Library().Handle());
}

TEST(StringTable, RussianTextsFromTheLibrary) {
    wchar_t buffer[256];
    for (UINT id = 101; id <= 110; ++id)
        EXPECT_GT(::LoadStringW(Module(), id, buffer, 256), 0) << id;
    ASSERT_GT(::LoadStringW(Module(), 109, buffer, 256), 0);
    EXPECT_EQ(Utf8(buffer), "Вертикальный угол, наклонное рас"
                            "c"
                            "тояние");
    EXPECT_EQ(::LoadStringW(Module(), 111, buffer, 256), 0);

    // The table is of language 1049.
    EXPECT_NE(::FindResourceExW(Module(), reinterpret_cast<LPCWSTR>(RT_STRING), MAKEINTRESOURCEW(7),
                                MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA)),
              nullptr);
}

TEST(VersionRecord, DescriptionNameAndVersion) {
    wchar_t path[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(Module(), path, MAX_PATH), 0u);
    const DWORD size = ::GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path, 0, size, data.data()));

    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
        if (!::VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            return std::string("<missing>");
        return Utf8(text);
    };
    EXPECT_EQ(value(L"FileDescription"), "Модуль импорта данных");
    EXPECT_EQ(value(L"InternalName"), "MV72");
    // The project's version, written with two digits of minor version and four of patch.
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%04d", MV72_VERSION_MAJOR, MV72_VERSION_MINOR,
                  MV72_VERSION_PATCH);
    EXPECT_EQ(value(L"FileVersion"), text);
    EXPECT_EQ(value(L"ProductVersion"), text);
    EXPECT_STREQ(text, MV72_VERSION_TEXT);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (MV72_VERSION_MAJOR << 16u) | MV72_VERSION_MINOR);
    EXPECT_EQ(fixed->dwFileVersionLS, unsigned(MV72_VERSION_PATCH));
}

// The plug-in reads a file that another program holds open for writing.
TEST(Sharing, ImportsAFileOpenForWritingElsewhere) {
    TempDir dir;
    const auto path = dir.Write("book.txt", "S|A|00000||||||\r\n");
    HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    auto plugin = NewPlugin();
    FileList files({WidePath(path)});
    RecordingTarget target;
    plugin->Import(&files, &target);
    ::CloseHandle(writer);
    EXPECT_EQ(target.Data(), std::vector<std::string>{"BeginStation(A)"});
}

} // namespace
} // namespace mv72::test
