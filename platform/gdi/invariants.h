// How the platforms check the invariants of their own structures. A check
// that costs a few comparisons always runs; one that walks a whole structure
// runs only when thorough checks are on, so that a release program does not
// pay for it. Internal to the platforms (gdi and wnd).
#pragma once

namespace quillane::gdi::detail {

// True in debug builds, and in any process whose environment sets
// QUILLANE_CHECK_INVARIANTS to something other than 0 (every test program
// sets it for itself, see tests/ThoroughChecks.cpp).
bool ThoroughChecksOn();

// Reports a broken invariant of `owner` on standard error and aborts: the
// structure can no longer be trusted, and a test or fuzz run stops right at
// the call that broke it.
[[noreturn]] void InvariantBroken(const char* owner, const char* what);

} // namespace quillane::gdi::detail
