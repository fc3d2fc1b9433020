// A non-counted enumerator; the host's file list and the plug-in's drop-down entries share it.
#pragma once

namespace Plugin {

// Walk with: Reset (or start fresh); while HasCurrent: GetCurrent, MoveNext.
template <class T> struct IEnumerator {
    virtual bool HasCurrent() = 0;
    // Advances by one; at the end does nothing.
    virtual void MoveNext() = 0;
    // Valid only while HasCurrent is true.
    virtual T GetCurrent() = 0;
    virtual void Reset() = 0;

protected:
    ~IEnumerator() = default;
};

} // namespace Plugin
