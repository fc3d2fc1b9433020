// The record codes the host reads from a field book along with the import, for a zero
// distance.
#include "inspect/InputInspection.h"
#include "kit/Text.h"
#include "model/Entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mv72::host {
namespace {

std::filesystem::path WriteBook(const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("mv72-codes-" + std::to_string(std::rand()) + ".txt");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The record code of each line the plug-in reaches, as the inspection reads the file along.
std::vector<std::string> CodesAlong(const std::filesystem::path& path, int lines) {
    InputInspection inspection;
    inspection.BeginFile(Wide(path.u8string()));
    std::vector<std::string> codes;
    for (int line = 0; line < lines; ++line) {
        inspection.AtLine(line);
        codes.emplace_back(inspection.CurrentCode());
        // The one character asked for on its own is the same character of the whole code.
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(inspection.CodeCharacter(i), i < codes.back().size() ? codes.back()[i] : '\0')
                << "line " << line << ", character " << i;
    }
    FileSummary file;
    inspection.EndFile(file, true);
    return codes;
}

TEST(InputInspection, CodeOfEachLineAsThePlugInReachesIt) {
    using namespace std::string_literals;
    // A line longer than the reader's chunk, a NUL ending a line's content, white space within
    // a code and after it, and 0x1A ending the input.
    const auto path = WriteBook("1|S|  20110 |1.4|\r\n2|P|21110|"s + std::string(200000, 'x') +
                                "|1.5|\n3|P|2\0"
                                "0|\n4|P|21100|\n5|P| 2\xFF"
                                "1 \t|\n6|P|\x1A|7|P|9|\n"s);
    EXPECT_EQ(CodesAlong(path, 7),
              (std::vector<std::string>{"20110", "21110", "2", "21100", "2 1", "", ""}));
    std::filesystem::remove(path);
    EXPECT_EQ(CodesAlong(path, 1), std::vector<std::string>{""}); // gone: nothing is known
}

TEST(InputInspection, LineEndsAtEveryPlaceOfABlock) {
    // Lines of 7 to 47 bytes put each line feed at every place of a block of 16 bytes, among
    // bytes one bit or one away from a line feed and from 0x1A; then a 0x1A right after a line
    // feed ends the input, with lines after it that are never read. Sixteen books, whose last
    // lines differ by a byte each, put that 0x1A at every place too.
    const std::string neighbours = "\x0B\x08\x0E\x2A\x8A\x1B\x18\x1E\x3A\x9A\x09\x19";
    for (std::size_t shift = 0; shift < 16; ++shift) {
        std::string book;
        std::vector<std::string> expected;
        for (int line = 0; line < 200; ++line) {
            book += std::to_string(line) + "|P|" + std::to_string(line) + "|";
            for (int i = 0; i < line % 37; ++i)
                book += neighbours[std::size_t(line + i) % neighbours.size()];
            if (line == 199)
                book += std::string(shift, 'x');
            book += '\n';
            expected.push_back(std::to_string(line));
        }
        book += "\x1A"
                "200|P|200|\n201|P|201|\n";
        expected.push_back(""); // an empty last line, ended by the 0x1A
        expected.push_back("");
        const auto path = WriteBook(book);
        ASSERT_EQ(CodesAlong(path, 202), expected) << "shift " << shift;
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace mv72::host
