// The switch for thorough invariant checks, and the report of a broken one.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillane::gdi::detail {

bool ThoroughChecksOn()
{
#ifndef NDEBUG
    return true;
#else
    static const bool on = [] {
        const char* v = std::getenv("QUILLANE_CHECK_INVARIANTS");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
#endif
}

void InvariantBroken(const char* owner, const char* what)
{
    std::fprintf(stderr, "quillane: %s: invariant broken: %s\n", owner, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace quillane::gdi::detail
