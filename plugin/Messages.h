// The plug-in's numbered messages.
#pragma once

#include <string>

namespace mv72 {

enum MessageId : unsigned {
    kMsgCannotOpenFile = 101,
    kMsgUnknownFormat = 102,
    kMsgCodeCategory = 103,
    kMsgCodeStartPosLabel = 104,
    kMsgErrorCaption = 105,
    kMsgCodeStartPosRange = 106,
    kMsgFormatCategory = 107,
    kMsgModeLabel = 108,
    kMsgModeAngleAndSlope = 109,
    kMsgModeHeightAndHorizontal = 110,
};

// Replaces `text` with the message and returns true; a missing or empty message leaves
// `text` as it was and returns false.
bool LoadMessage(MessageId id, std::wstring& text);

// The message in a fresh text; empty when the message is missing.
std::wstring Message(MessageId id);

} // namespace mv72
