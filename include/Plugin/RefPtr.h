// Owning pointer for reference-counted interfaces.
#pragma once

#include <utility>

namespace Plugin {

// Holds one reference. RefPtr::Adopt takes over a reference the caller already owns (what
// a host hands out); RefPtr::Share adds one. Storing a new object releases the old one
// after the new one is in place; destruction releases the held one.
template <class T> class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(const RefPtr&) = delete;
    RefPtr& operator=(const RefPtr&) = delete;
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}

    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_ptr, std::exchange(other.m_ptr, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }

    ~RefPtr() {
        if (m_ptr)
            m_ptr->Release();
    }

    [[nodiscard]] static RefPtr Adopt(T* ptr) noexcept { return RefPtr(ptr); }

    [[nodiscard]] static RefPtr Share(T* ptr) noexcept {
        if (ptr)
            ptr->AddRef();
        return RefPtr(ptr);
    }

    T* Get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    // Gives up the reference without releasing it.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(m_ptr, nullptr); }

private:
    explicit RefPtr(T* ptr) noexcept : m_ptr(ptr) {}
    T* m_ptr = nullptr;
};

} // namespace Plugin
