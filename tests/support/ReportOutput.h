// What a report writes, as the text that reached its file: the report writes to an Output on
// a temporary file, which is read back whole.
#pragma once

#include "output/Output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace mv72::host {

template <class Write> std::string ReportOutput(Write&& write) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(file);
    {
        Output out(file.get());
        write(out);
        EXPECT_TRUE(out.Flush());
    }
    std::rewind(file.get());
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get()))
        text.append(buffer, n);
    return text;
}

} // namespace mv72::host
