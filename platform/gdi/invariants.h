// How the platforms report a broken invariant of their own structures.
// Internal to the platforms (gdi and wnd).
#pragma once

namespace quillane::gdi::detail {

// Reports a broken invariant of `owner` on standard error and aborts: the
// structure can no longer be trusted, and a test or fuzz run stops right at
// the call that broke it.
[[noreturn]] void InvariantBroken(const char* owner, const char* what);

} // namespace quillane::gdi::detail
