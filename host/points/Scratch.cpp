#include "points/Scratch.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace mv72::host::points {

namespace {

constexpr std::size_t kBlock = std::size_t(1) << 16;

} // namespace

Scratch::Scratch(std::iostream& stream) : stream_(stream), block_(kBlock) {}

void Scratch::Write(std::string_view bytes) {
    size_ += bytes.size();
    if (pending_ + bytes.size() > block_.size()) {
        Flush();
        if (bytes.size() > block_.size()) {
            stream_.write(bytes.data(), std::streamsize(bytes.size()));
            return;
        }
    }
    std::memcpy(block_.data() + pending_, bytes.data(), bytes.size());
    pending_ += bytes.size();
}

void Scratch::Flush() {
    if (pending_ == 0)
        return;
    stream_.write(block_.data(), std::streamsize(pending_));
    pending_ = 0;
}

void Scratch::Rewind() {
    Flush();
    stream_.clear();
    stream_.seekg(0);
    read_ = fetched_ = at_ = end_ = 0;
}

void Scratch::Fill() {
    const std::size_t count = std::min(block_.size(), size_ - fetched_);
    stream_.read(block_.data(), std::streamsize(count));
    if (std::size_t(stream_.gcount()) != count)
        throw std::runtime_error("the scratch file could not be read back");
    fetched_ += count;
    at_ = 0;
    end_ = count;
}

bool Scratch::Read(char* bytes, std::size_t count) {
    if (count > size_ - read_)
        return false;
    read_ += count;
    while (count > 0) {
        if (at_ == end_)
            Fill();
        const std::size_t piece = std::min(count, end_ - at_);
        std::memcpy(bytes, block_.data() + at_, piece);
        at_ += piece;
        bytes += piece;
        count -= piece;
    }
    return true;
}

void Scratch::CopyTo(std::ostream& out, const std::string& what) {
    Rewind();
    std::size_t left = size_;
    while (left > 0 && stream_) {
        stream_.read(block_.data(), std::streamsize(std::min(left, block_.size())));
        out.write(block_.data(), stream_.gcount());
        left -= std::size_t(stream_.gcount());
    }
    at_ = end_ = 0; // the block held what was copied, not what a Read would be handed
    if (left > 0)
        throw std::runtime_error(what + " could not be read back");
}

void Scratch::Clear() {
    pending_ = fetched_ = at_ = end_ = 0;
    stream_.clear();
    stream_.seekp(0);
    size_ = 0;
    read_ = 0;
}

} // namespace mv72::host::points
