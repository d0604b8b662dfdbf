// Linked into every test program: the platform's thorough invariant checks
// (platform/gdi/invariants.h) run in every test, whether CTest or a developer
// starts the program. QUILLANE_CHECK_INVARIANTS=0 in the environment still
// turns them off.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kThoroughChecksOn = setenv("QUILLANE_CHECK_INVARIANTS", "1", 0) == 0;

} // namespace
