/*
 * Replaces the storage with one sized exactly to a text that outgrew the room, then copies the
 * text in.
 */
#include "model/EntryText.h"

namespace mv72::host {

void EntryText::AssignGrown(std::wstring_view text) {
    m_chars.reset(new wchar_t[text.size()]);
    m_room = text.size();
    system::CopyChars(m_chars.get(), text.data(), text.size());
    m_size = text.size();
}

} // namespace mv72::host
