// Every warning of the host's on standard error goes through here, whichever report finds it:
// per file, the first kShown of each kind (model/Warning.h), then one line that counts the
// rest; with --all-warnings every one. A run of millions of lines stays readable, and nothing
// is lost from the count.
#pragma once

#include "output/Output.h"
#include "model/Warning.h"

#include <array>
#include <cstdint>
#include <string>

namespace mv72::host {

class WarningLines {
public:
    static constexpr std::uint64_t kShown = 20; // of each kind, per file

    WarningLines(Output& err, bool all) : m_err(err), m_all(all) {}

    // `path` as the lines show it.
    void BeginFile(std::string path);
    // `warning.message` is shown as it is: a text from the field book in it is escaped already.
    void Warn(const FieldBookWarning& warning);
    // "… and N more like this in FILE (kind)" for each kind held back.
    void EndFile();

    // Every warning of the run, shown or not.
    std::uint64_t Count() const { return m_count; }

private:
    Output& m_err;
    bool m_all;
    std::string m_path;
    std::array<std::uint64_t, kWarningKindCount> m_seen{}; // this file's, of each kind
    std::uint64_t m_count = 0;
};

} // namespace mv72::host
