#include "svg/Record.h"

#include <cstring>

namespace mv72::host::svg {
namespace {

// Fixed part: kind, e, n, sight, fromE, fromN, the name's length. The scratch stream is read
// back by the same process, so values keep their own representation.
constexpr std::size_t kFixed = 1 + 8 + 8 + 1 + 8 + 8 + 4;

} // namespace

void Record::WriteTo(points::Scratch& scratch) const {
    char bytes[kFixed];
    char* at = bytes;
    const auto put = [&at](const void* value, std::size_t size) {
        std::memcpy(at, value, size);
        at += size;
    };
    const std::uint8_t k = kind, s = sight ? 1 : 0;
    const auto length = static_cast<std::uint32_t>(name.size());
    put(&k, 1);
    put(&e, 8);
    put(&n, 8);
    put(&s, 1);
    put(&fromE, 8);
    put(&fromN, 8);
    put(&length, 4);
    scratch.Write(std::string_view(bytes, kFixed));
    scratch.Write(name);
}

bool Record::ReadFrom(points::Scratch& scratch, bool withName) {
    char bytes[kFixed];
    if (!scratch.Read(bytes, kFixed))
        return false;
    const char* at = bytes;
    const auto get = [&at](void* value, std::size_t size) {
        std::memcpy(value, at, size);
        at += size;
    };
    std::uint8_t k = 0, s = 0;
    std::uint32_t length = 0;
    get(&k, 1);
    get(&e, 8);
    get(&n, 8);
    get(&s, 1);
    get(&fromE, 8);
    get(&fromN, 8);
    get(&length, 4);
    kind = static_cast<Kind>(k);
    sight = s != 0;
    if (!withName) {
        name.clear();
        return length == 0 || scratch.Skip(length);
    }
    name.resize(length);
    return length == 0 || scratch.Read(name.data(), length);
}

} // namespace mv72::host::svg
