#include "system/TemporaryFile.h"

#include "system/AtomicFile.h"
#include "system/HandleStream.h"

#include "failure/Failure.h"

#include <windows.h>

#include <fcntl.h>

namespace mv72::host::system {

void TemporaryFile::Create(std::string_view stem, Reach reach) {
    // A file that other readers open by name cannot be one that goes when its handle closes:
    // they would have to allow its deletion.
    const DWORD gone = reach == Reach::ThisProcess ? FILE_FLAG_DELETE_ON_CLOSE : 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::filesystem::path path;
    for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        path = TemporaryPath(m_folder / std::string(stem), attempt);
        handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | gone, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE)
        throw Failure("cannot create a temporary file in " + m_folder.u8string() +
                      ": Windows error " + std::to_string(::GetLastError()));
    m_file = StreamOfHandle(handle, _O_RDWR, "w+b");
    if (!m_file) {
        const Failure failed("cannot create a temporary file in " + m_folder.u8string() + ": " +
                             LastErrorText());
        ::DeleteFileW(path.c_str());
        throw failed;
    }
    if (reach == Reach::ByName)
        KeepName(path);
}

} // namespace mv72::host::system
