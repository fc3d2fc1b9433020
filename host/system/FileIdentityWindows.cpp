#include "system/FileIdentity.h"

#include <windows.h>

#include <cstring>

namespace mv72::host::system {

namespace {

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info)) {
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    }
    // Wine describes standard input opened by a Linux shell only this way, without its volume
    // (a serial number of 0). The index is the same one as above.
    FILE_ID_INFO id{};
    if (!::GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id))
        return std::nullopt;
    std::uint64_t index = 0;
    std::memcpy(&index, id.FileId.Identifier, sizeof index);
    return FileIdentity{id.VolumeSerialNumber, index, id.VolumeSerialNumber != 0};
}

} // namespace

std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path) {
    const std::wstring& name = path.native();
    // \\.\pipe\name and the like: each opening of a pipe is a client of its own.
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (name.size() > 4 && separator(name[0]) && separator(name[1]) &&
        (name[2] == L'.' || name[2] == L'?') && separator(name[3]))
        return std::nullopt;
    // Opened for nothing but its description, sharing everything, so that no one waits.
    const HANDLE file =
        ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOf(file);
    ::CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> IdentityOfStandardInput() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return IdentityOf(input);
}

} // namespace mv72::host::system
