#include "system/Process.h"

#include <cstdlib>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

namespace mv72::host::system {

std::filesystem::path ConfigDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "mv72";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "mv72";
    return std::filesystem::current_path() / ".mv72";
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
    return arguments; // the shell has expanded them
}

void FitThreadsToAddressLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    // mallopt and pthread_setattr_default_np are the GNU C library's: another C library needs
    // its own ways, where it has any, to keep to one heap and to give new threads small stacks.
    ::mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return;
    // The host's threads go a few calls deep; 8 MiB each would be a large share of the limit.
    if (::pthread_attr_setstacksize(&attributes, std::size_t(1) << 20) == 0)
        ::pthread_setattr_default_np(&attributes);
    ::pthread_attr_destroy(&attributes);
}

} // namespace mv72::host::system
