// Reference counting across the boundary: the IRefCounted interface and the templates that
// implement it. Counted objects start at 0; their creator or first holder adds the first
// reference, and the last Release destroys them.
#pragma once

#include <atomic>
#include <cstdint>

namespace Plugin {

struct IRefCounted {
    virtual void AddRef() = 0;
    // Returns true when this call destroyed the object.
    virtual bool Release() = 0;

protected:
    // Interfaces are never deleted directly; only Release destroys an object.
    ~IRefCounted() = default;
};

namespace Detail {

// Holds the count. N = 1: interlocked changes (objects that any thread may share);
// N = 0: plain changes (objects used on one thread).
template <int N> struct CRefCountedBase;

template <> struct CRefCountedBase<1> {
    std::atomic<std::int32_t> m_refCount{0};
    std::int32_t IncrementRef() noexcept { return ++m_refCount; }
    std::int32_t DecrementRef() noexcept { return --m_refCount; }
};

template <> struct CRefCountedBase<0> {
    std::int32_t m_refCount = 0;
    std::int32_t IncrementRef() noexcept { return ++m_refCount; }
    std::int32_t DecrementRef() noexcept { return --m_refCount; }
};

static_assert(sizeof(CRefCountedBase<1>) == 4 && sizeof(CRefCountedBase<0>) == 4,
              "the count is a 32-bit integer in both modes");

} // namespace Detail

// Implements AddRef and Release of interface I; the virtual destructor follows the
// interface's operations in the table.
template <class I, int N> class CRefCountedImpl : public I, private Detail::CRefCountedBase<N> {
public:
    void AddRef() override { this->IncrementRef(); }

    bool Release() override {
        if (this->DecrementRef() != 0)
            return false;
        delete this;
        return true;
    }

    virtual ~CRefCountedImpl() = default;

protected:
    CRefCountedImpl() = default;
    CRefCountedImpl(const CRefCountedImpl&) = delete;
    CRefCountedImpl& operator=(const CRefCountedImpl&) = delete;

    // The current count, for diagnostics and tests of the implementing class.
    std::int32_t RefCount() const noexcept { return this->m_refCount; }
};

// Plug-in objects count atomically.
template <class I> class CPluginImpl : public CRefCountedImpl<I, 1> {};

} // namespace Plugin
