#include "svg/LabelText.h"

#include "kit/Text.h"
#include "markup/XmlText.h"

#include <algorithm>

namespace mv72::host::svg {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// The most bytes one byte of the text can take escaped (" as &quot;).
constexpr std::size_t kMaxGrowth = 6;

} // namespace

void PutLabel(TextBuilder& out, std::string_view utf8, std::size_t limit) {
    if (utf8.size() <= limit / kMaxGrowth) {
        markup::PutEscaped(out, utf8);
        return;
    }
    const std::size_t start = out.Size();
    // Where the text is cut if it must be: after the last piece that leaves room for the
    // ellipsis.
    std::size_t cut = start;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end) {
        // A character whole, or a byte of malformed UTF-8, escaped on its own.
        const std::size_t length =
            *at < 0x80 ? 1 : std::max<std::size_t>(Utf8SequenceLength(at, end), 1);
        markup::PutEscaped(out, std::string_view(reinterpret_cast<const char*>(at), length));
        at += length;
        const std::size_t size = out.Size() - start;
        if (size + kEllipsis.size() <= limit)
            cut = out.Size();
        if (size > limit) {
            out.Cut(cut);
            out.Put(kEllipsis);
            return;
        }
    }
}

std::size_t DrawnLength(std::string_view drawn) {
    std::size_t count = 0;
    bool reference = false;
    for (const char c : drawn) {
        if (reference) {
            reference = c != ';';
            continue;
        }
        reference = c == '&';
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

} // namespace mv72::host::svg
