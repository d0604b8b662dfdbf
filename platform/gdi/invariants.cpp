// The report of a broken invariant.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>

namespace quillane::gdi::detail {

void InvariantBroken(const char* owner, const char* what)
{
    std::fprintf(stderr, "quillane: %s: invariant broken: %s\n", owner, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace quillane::gdi::detail
