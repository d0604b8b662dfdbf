// Coordinate arithmetic as 32-bit integers do it on the platform we stand in
// for: sums and differences that leave the range wrap around instead of
// being undefined. Rectangles and points near the ends of the range (a
// layer dragged or placed far away) then behave the same on every compiler.
#pragma once

namespace quillane::gdi {

constexpr int WrapAdd(int a, int b) noexcept
{
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
constexpr int WrapSub(int a, int b) noexcept
{
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
constexpr int WrapNeg(int a) noexcept
{
    return WrapSub(0, a);
}

} // namespace quillane::gdi
