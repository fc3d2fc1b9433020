// A shared library opened while the program runs, closed when its handle goes: for a library
// only some runs need (PROJ), so that the others never pay the loader for it and all it links.
// A handle of its own over the kit's calls that load the plug-in (kit/LibraryLoading.h).
#pragma once

#include <string>

namespace mv72::host::system {

class SharedLibrary {
public:
    // The library the system's loader finds by that file name (the soname on Linux), every
    // symbol bound at once; where there is none or it cannot be loaded the handle is empty and
    // Error() says why in the system's words.
    explicit SharedLibrary(const std::string& name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    const std::string& Error() const { return m_error; }

    // The function of that name as `Function` types it (the decltype of its declaration in
    // the library's header, so that every call is checked); null where the library has none.
    template <class Function> Function Find(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    std::string m_error; // first: opening the library writes it
    void* m_handle = nullptr;
};

} // namespace mv72::host::system
