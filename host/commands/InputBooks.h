// The books of one import as the plug-in opens them. Before the import, each regular file is
// judged on its first 64 KiB for the encoding it is most likely in, and standard error says
// once where that is not the encoding it is read as. With --encoding cp1251 or utf-8 each is
// converted to a temporary copy in code page 866, the plug-in's only encoding, which goes with
// the object. Messages and documents name a copy, and standard input's, as the user knows the
// book.
#pragma once

#include "kit/CodePages.h"
#include "model/Warning.h"
#include "system/TemporaryFile.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace mv72::host {

class InputBooks {
public:
    explicit InputBooks(TextEncoding encoding) : m_encoding(encoding) {}

    // The plug-in opens `path` for the book the user knows as `name` (standard input's copy).
    void Name(const std::wstring& path, std::wstring name);
    // Judges each of `paths`, converts it where the encoding asks for it, and puts the copy's
    // path in its place; notes on `err`, and a Failure where a copy could not be made.
    void Prepare(std::vector<std::wstring>& paths, std::ostream& err);

    // The name of the book the plug-in opens as `path`: the user's, not a copy's.
    const std::wstring& Shown(const std::wstring& path) const;
    // What was said about it before the import, for its summary.
    const std::vector<FieldBookWarning>& Warnings(const std::wstring& path) const;

private:
    struct Book {
        std::wstring shown; // empty: the path itself
        std::vector<FieldBookWarning> warnings;
        bool judged = false;
    };

    // Judges the book at `path` and, converting, makes its copy and puts its path in `path`.
    void PrepareOne(std::wstring& path, std::ostream& err);

    TextEncoding m_encoding;
    std::map<std::wstring, Book> m_books;          // by the path the plug-in opens
    std::map<std::wstring, std::wstring> m_copies; // the copy's path, by the original's
    std::vector<std::unique_ptr<system::TemporaryFile>> m_files;
};

} // namespace mv72::host
