// How the host fails: the code that finds what stops a command throws a Failure with the words
// standard error gives and the exit status; each command catches it in one place, which writes
// each line after the program's name and ends with the status. Why this way is in
// docs/contributing.md ("How the host fails").
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mv72::host {

// The program's exit statuses. kPartial: the report is written, but files that could not be
// imported are missing from it.
enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2, kNoPlugin = 3, kPartial = 4 };

class Failure : public std::runtime_error {
public:
    // One line of standard error, after "mv72-host: ".
    explicit Failure(const std::string& line, ExitCode status = kFailed)
        : Failure(std::vector<std::string>{line}, status) {}
    // Each line after "mv72-host: "; none where there is nothing more to say.
    explicit Failure(std::vector<std::string> lines, ExitCode status = kFailed)
        : std::runtime_error(Joined(lines)), m_lines(std::move(lines)), m_status(status) {}

    const std::vector<std::string>& Lines() const { return m_lines; }
    ExitCode Status() const { return m_status; }

    // The same words ending the run with another status, where the caller knows better what
    // the failure means for it.
    Failure WithStatus(ExitCode status) const { return Failure(m_lines, status); }
    // The same failure with `words` before its first line, where the caller adds what it was
    // doing.
    Failure After(const std::string& words) const {
        std::vector<std::string> lines = m_lines;
        if (lines.empty())
            lines.emplace_back();
        lines.front().insert(0, words);
        return Failure(std::move(lines), m_status);
    }

private:
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i == 0 ? "" : "\n") + lines[i];
        return text;
    }

    std::vector<std::string> m_lines;
    ExitCode m_status;
};

} // namespace mv72::host
