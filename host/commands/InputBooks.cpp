/*
 * Keeps a record for each field book: the name to show, warnings found before the import, and
 * whether it was judged. Prepare passes every path through PrepareOne, which reads the start of a
 * regular file to guess its encoding and warns, on `err` and in the record, when the guess differs
 * from the declared one. When the declared encoding is not code page 866, PrepareOne converts the
 * whole file into a temporary copy kept in m_files and puts the copy's path into the caller's
 * list, so the plug-in reads the copy. Shown and Warnings then answer for either path. Name must
 * come before Prepare for a copy to inherit it.
 */
#include "commands/InputBooks.h"

#include "failure/Failure.h"
#include "inspect/EncodingGuess.h"
#include "kit/Text.h"
#include "system/FileAccess.h"

#include <cstdio>
#include <filesystem>

namespace mv72::host {

namespace {

// 64 KiB: the size of the first read used for guessing, and of each later read while converting.
constexpr std::size_t kChunk = std::size_t(1) << 16;

// Cp866, and any value not listed, gives the Cp866 kind.
FieldBookWarningKind VerdictKind(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp1251:
        return FieldBookWarningKind::Cp1251;
    case TextEncoding::Utf8:
        return FieldBookWarningKind::Utf8;
    case TextEncoding::Cp866:
        break;
    }
    return FieldBookWarningKind::Cp866;
}

// "code page 866 has no € (U+20AC), ≤ (U+2264): 3 characters became ?"
std::string LostText(const Cp866Conversion& conversion) {
    std::string text = "code page 866 has no ";
    const char* separator = "";
    for (const char32_t c : conversion.Lost()) {
        text += separator;
        separator = ", ";
        // U+FFFD stands here for bytes that could not be read as UTF-8, not for a missing
        // character.
        text += c == 0xFFFD ? "character for bytes that are no UTF-8" : CharacterName(c);
    }
    const std::uint64_t count = conversion.LostCount();
    // For example, a LostCount of 1 ends with ": 1 character became ?".
    return text + (conversion.MoreLost() ? ", ..." : "") + ": " + std::to_string(count) +
           (count == 1 ? " character became ?" : " characters became ?");
}

} // namespace

void InputBooks::Name(const std::wstring& path, std::wstring name) {
    m_books[path].shown = std::move(name);
}

const std::wstring& InputBooks::Shown(const std::wstring& path) const {
    const auto found = m_books.find(path);
    // Falls back to `path` when no record or no name exists, so the result may refer to the
    // argument and must not outlive it.
    return found == m_books.end() || found->second.shown.empty() ? path : found->second.shown;
}

const std::vector<FieldBookWarning>& InputBooks::Warnings(const std::wstring& path) const {
    // A static empty vector, so a reference can be returned for paths with no record.
    static const std::vector<FieldBookWarning> none;
    const auto found = m_books.find(path);
    return found == m_books.end() ? none : found->second.warnings;
}

// Rewrites `paths` in place: a converted book's entry becomes its copy's path.
void InputBooks::Prepare(std::vector<std::wstring>& paths, std::ostream& err) {
    for (std::wstring& path : paths)
        PrepareOne(path, err);
}

void InputBooks::PrepareOne(std::wstring& path, std::ostream& err) {
    // A book named twice is judged and converted once.
    if (const auto copy = m_copies.find(path); copy != m_copies.end()) {
        path = copy->second;
        return;
    }
    const bool converting = m_encoding != TextEncoding::Cp866;
    // Without conversion a judged book is skipped; otherwise m_books[path] inserts an empty
    // record, which the end replaces.
    if (!converting && m_books[path].judged)
        return;
    // Read before the record is replaced, so a name set by Name carries over to the copy.
    const std::wstring shown = Shown(path);
    // What cannot be opened is left to the plug-in, which says so as for any book; the bytes of
    // a pipe or a device are the plug-in's alone.
    std::uint64_t size = 0;
    std::string error;
    const system::FilePtr file =
        system::OpenRegularFile(std::filesystem::u8path(Utf8(path)), size, error);
    if (!file) {
        if (converting && error.empty())
            err << "mv72-host: " << Utf8(shown)
                << " is no regular file, so it is not converted: the plug-in reads it as code "
                   "page 866\n";
        return;
    }
    std::string chunk(kChunk, '\0');
    std::size_t head = 0, read;
    // fread may return fewer bytes than asked, so this loops until 64 KiB, end of file or an
    // error.
    while (head < kChunk && (read = std::fread(&chunk[head], 1, kChunk - head, file.get())) != 0)
        head += read;
    Book book;
    book.shown = shown;
    book.judged = true;
    // `head < size` tells the guess that it saw only the start: a 100000-byte file gives head
    // 65536.
    if (const auto guess = GuessEncoding(std::string_view(chunk.data(), head), head < size);
        guess && *guess != m_encoding) {
        const std::string hint = EncodingHint(*guess, m_encoding);
        err << "mv72-host: " << Utf8(shown) << ' ' << hint << '\n';
        book.warnings.push_back({VerdictKind(*guess), 0, 0, "the file " + hint, true});
    }
    // The plug-in reads the original, so the record stays under its path.
    if (!converting) {
        m_books[path] = std::move(book);
        return;
    }

    std::unique_ptr<system::TemporaryFile> copy;
    try {
        copy = std::make_unique<system::TemporaryFile>("mv72-book",
                                                       system::TemporaryFile::Reach::ByName);
    } catch (const Failure& failure) {
        throw failure.After("cannot convert " + Utf8(shown) + ": ");
    }
    Cp866Conversion conversion(m_encoding);
    std::string converted;
    bool written = true;
    // The first pass converts the head already read, then each new chunk, until end of file, a
    // read error or a failed write.
    for (std::size_t bytes = head; bytes != 0 && written;
         bytes = std::fread(chunk.data(), 1, kChunk, file.get())) {
        converted.clear();
        conversion.Convert(chunk.data(), bytes, converted);
        written =
            std::fwrite(converted.data(), 1, converted.size(), copy->File()) == converted.size();
    }
    converted.clear();
    conversion.Finish(converted);
    const bool readFailed = std::ferror(file.get()) != 0;
    if (readFailed || !written ||
        std::fwrite(converted.data(), 1, converted.size(), copy->File()) != converted.size() ||
        std::fflush(copy->File()) != 0) {
        // A read error gives only the system's text; a write error also names the copy's folder.
        throw Failure(
            "cannot convert " + Utf8(shown) + ": " +
            (readFailed ? "" : "cannot write its copy in " + copy->Folder().u8string() + ": ") +
            system::LastErrorText());
    }
    if (conversion.LostCount() != 0) {
        const std::string lost = LostText(conversion);
        err << "mv72-host: warning: " << Utf8(shown) << ": " << lost << '\n';
        book.warnings.push_back(
            {FieldBookWarningKind::NotInCp866, 0, conversion.LostCount(), lost, true});
    }
    // The copy's record carries the shown name and warnings, since the plug-in and reports only
    // see the copy's path; m_files keeps the copy for as long as InputBooks lives.
    const std::wstring copyPath = Wide(copy->Path().u8string());
    m_copies[path] = copyPath;
    m_books[copyPath] = std::move(book);
    m_files.push_back(std::move(copy));
    path = copyPath;
}

} // namespace mv72::host
