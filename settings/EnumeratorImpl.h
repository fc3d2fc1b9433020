// An enumerator over a container that it does not own; the container must outlive it and stay
// unchanged while it is used.
#pragma once

#include "Plugin/Enumerator.h"

namespace Plugin {

template <class Container>
class CEnumeratorImpl : public IEnumerator<typename Container::value_type> {
public:
    using value_type = typename Container::value_type;

    explicit CEnumeratorImpl(const Container& container)
        : m_position(container.begin()), m_container(&container) {}

    bool HasCurrent() override { return m_position != m_container->end(); }

    void MoveNext() override {
        if (m_position != m_container->end())
            ++m_position;
    }

    value_type GetCurrent() override { return *m_position; }

    void Reset() override { m_position = m_container->begin(); }

private:
    typename Container::const_iterator m_position;
    const Container* m_container;
};

} // namespace Plugin
