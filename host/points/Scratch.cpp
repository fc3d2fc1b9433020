#include "points/Scratch.h"

#include "failure/Failure.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace mv72::host::points {

namespace {

constexpr std::size_t kBlock = std::size_t(1) << 16;

} // namespace

Scratch::Scratch(std::iostream& stream) : stream_(stream), block_(new char[kBlock]) {}

void Scratch::Write(std::string_view bytes) {
    size_ += bytes.size();
    if (pending_ + bytes.size() > kBlock) {
        Flush();
        if (bytes.size() > kBlock) {
            stream_.write(bytes.data(), std::streamsize(bytes.size()));
            return;
        }
    }
    std::memcpy(block_.get() + pending_, bytes.data(), bytes.size());
    pending_ += bytes.size();
}

void Scratch::Flush() {
    if (pending_ == 0)
        return;
    stream_.write(block_.get(), std::streamsize(pending_));
    pending_ = 0;
}

void Scratch::Rewind() {
    Flush();
    stream_.clear();
    stream_.seekg(0);
    read_ = fetched_ = at_ = end_ = 0;
}

void Scratch::Fill() {
    const std::size_t count = std::min(kBlock, size_ - fetched_);
    stream_.read(block_.get(), std::streamsize(count));
    if (std::size_t(stream_.gcount()) != count)
        throw Failure("the scratch file could not be read back");
    fetched_ += count;
    at_ = 0;
    end_ = count;
}

bool Scratch::ReadAcross(char* bytes, std::size_t count) {
    if (count > size_ - read_)
        return false;
    read_ += count;
    while (count > 0) {
        if (at_ == end_)
            Fill();
        const std::size_t piece = std::min(count, end_ - at_);
        if (bytes) {
            std::memcpy(bytes, block_.get() + at_, piece);
            bytes += piece;
        }
        at_ += piece;
        count -= piece;
    }
    return true;
}

bool Scratch::Skip(std::size_t count) {
    return ReadAcross(nullptr, count);
}

void Scratch::CopyTo(std::ostream& out, const std::string& what) {
    Rewind();
    std::size_t left = size_;
    while (left > 0 && stream_) {
        stream_.read(block_.get(), std::streamsize(std::min(left, kBlock)));
        out.write(block_.get(), stream_.gcount());
        left -= std::size_t(stream_.gcount());
    }
    at_ = end_ = 0; // the block held what was copied, not what a Read would be handed
    if (left > 0)
        throw Failure(what + " could not be read back");
}

void Scratch::Clear() {
    pending_ = fetched_ = at_ = end_ = 0;
    stream_.clear();
    stream_.seekp(0);
    size_ = 0;
    read_ = 0;
}

} // namespace mv72::host::points
