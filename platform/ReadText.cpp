// Reading a whole file in big chunks into one buffer, which a regular file fills at once.
#include "platform/Platform.h"

#include <cstdint>
#include <cstring>

namespace mv72::platform {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

} // namespace

bool ReadText(std::FILE* file, ByteBuffer& text) {
    // One byte beyond a regular file's size lets the read see its end without growing.
    const std::size_t size = detail::FileSize(file);
    if (size == SIZE_MAX || !text.Reserve(size + 1))
        return false;
    detail::PrepareBlock(text.Data(), text.Capacity());
    for (;;) {
        if (text.Size() == text.Capacity()) {
            const std::size_t grown = text.Capacity() < kChunk ? kChunk : text.Capacity() * 2;
            if (grown < text.Capacity() || !text.Reserve(grown))
                return false;
            detail::PrepareBlock(text.Data(), text.Capacity());
        }
        char* const chunk = text.Data() + text.Size();
        const std::size_t room = text.Capacity() - text.Size();
        const std::size_t got = std::fread(chunk, 1, room < kChunk ? room : kChunk, file);
        if (got == 0)
            break;
        // 0x1A ends text-mode input.
        const char* eof = FindByte(chunk, got, '\x1A');
        text.Resize(text.Size() + std::size_t((eof ? eof : chunk + got) - chunk));
        if (eof)
            break;
    }
    if (std::ferror(file))
        return false;
    return true;
}

} // namespace mv72::platform
