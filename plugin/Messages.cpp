#include "Messages.h"

#include "platform/Platform.h"

namespace mv72 {

bool LoadMessage(MessageId id, std::wstring& text) {
    return platform::LoadMessage(id, text);
}

std::wstring Message(MessageId id) {
    std::wstring text;
    LoadMessage(id, text);
    return text;
}

} // namespace mv72
