// A long report written to a file goes to the disk as it is written, and leaves the system's
// cache once it is there. Left to itself the system takes gigabytes of fresh memory for such a
// report, and once its limit of unwritten data is reached it holds the writer back until the
// disk catches up. A short report stays with the cache like any other write.
#pragma once

#include <cstdint>
#include <cstdio>

namespace mv72::host::system {

class WriteBehind {
public:
    struct Steps {
        std::uint64_t after = std::uint64_t(256) << 20; // left to the cache
        std::uint64_t chunk = std::uint64_t(16) << 20;  // handed to the disk at once
        std::uint64_t lag = std::uint64_t(32) << 20;    // given to the disk before dropping
    };

    explicit WriteBehind(std::FILE* file) : WriteBehind(file, Steps{}) {}
    WriteBehind(std::FILE* file, Steps steps);

    // After each flush of the stream.
    void Flushed();

private:
    std::FILE* m_file;
    Steps m_steps;
    bool m_steerable = false;
    std::uint64_t m_begin = 0;   // where this stream's writes began
    std::uint64_t m_started = 0; // handed to the disk up to here
    std::uint64_t m_dropped = 0; // dropped from the cache up to here
};

} // namespace mv72::host::system
