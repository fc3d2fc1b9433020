#include "points/Scratch.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace mv72::host::points {

void Scratch::Write(std::string_view bytes) {
    stream_.write(bytes.data(), std::streamsize(bytes.size()));
    size_ += bytes.size();
}

void Scratch::Rewind() {
    stream_.clear();
    stream_.seekg(0);
    read_ = 0;
}

bool Scratch::Read(char* bytes, std::size_t count) {
    if (count > size_ - read_)
        return false;
    stream_.read(bytes, std::streamsize(count));
    if (std::size_t(stream_.gcount()) != count)
        throw std::runtime_error("the scratch file could not be read back");
    read_ += count;
    return true;
}

void Scratch::CopyTo(std::ostream& out, const std::string& what) {
    Rewind();
    std::vector<char> buffer(std::size_t(1) << 16);
    std::size_t left = size_;
    while (left > 0 && stream_) {
        stream_.read(buffer.data(), std::streamsize(std::min(left, buffer.size())));
        out.write(buffer.data(), stream_.gcount());
        left -= std::size_t(stream_.gcount());
    }
    if (left > 0)
        throw std::runtime_error(what + " could not be read back");
}

void Scratch::Clear() {
    stream_.clear();
    stream_.seekp(0);
    size_ = 0;
    read_ = 0;
}

} // namespace mv72::host::points
