// Helpers shared by the fuzz targets: a reader that turns the fuzzer's bytes
// into decisions, the failure report, and a guard that every GDI object a
// run makes is gone when the run ends.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gdiplatform.h"

namespace quillane::fuzz {

// Reads the input as a stream of small decisions. Past the end every read
// gives 0, so any input, however short, is a complete run.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : p_(data)
        , end_(data + size)
    {}

    bool Done() const { return p_ >= end_; }
    std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

    std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    std::uint16_t Word()
    {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    std::uint32_t Dword()
    {
        const std::uint32_t lo = Word();
        return lo | (std::uint32_t{Word()} << 16);
    }
    bool Bool() { return (Byte() & 1) != 0; }
    // A value in [lo, hi] (hi - lo below 65536).
    int Range(int lo, int hi)
    {
        const unsigned span = static_cast<unsigned>(hi - lo) + 1;
        const unsigned v = span <= 256 ? Byte() : Word();
        return lo + static_cast<int>(v % span);
    }
    // One of the given values.
    template <class T, std::size_t N>
    T Pick(const T (&values)[N])
    {
        return values[static_cast<std::size_t>(Range(0, static_cast<int>(N) - 1))];
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// Reports a disagreement between the code and its model and stops the run,
// so that the fuzzer keeps the input that shows it.
[[noreturn]] inline void Fail(const char* fmt, ...)
{
    std::fprintf(stderr, "\n*** MODEL MISMATCH: ");
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

#define FUZZ_CHECK(cond, ...)                    \
    do {                                         \
        if (!(cond))                             \
            ::quillane::fuzz::Fail(__VA_ARGS__); \
    } while (0)

// Checks at the end of a run that the live object counts are back where they
// were at its start.
class CountGuard
{
public:
    CountGuard()
        : before_(quillane::gdi::GetObjectCounts())
    {}
    ~CountGuard()
    {
        const quillane::gdi::ObjectCounts now = quillane::gdi::GetObjectCounts();
        FUZZ_CHECK(now.bitmaps == before_.bitmaps && now.regions == before_.regions && now.pens == before_.pens &&
                       now.brushes == before_.brushes && now.palettes == before_.palettes && now.dcs == before_.dcs,
                   "objects left alive: bitmaps %d->%d regions %d->%d pens %d->%d brushes %d->%d "
                   "palettes %d->%d dcs %d->%d",
                   before_.bitmaps, now.bitmaps, before_.regions, now.regions, before_.pens, now.pens, before_.brushes,
                   now.brushes, before_.palettes, now.palettes, before_.dcs, now.dcs);
    }
    CountGuard(const CountGuard&) = delete;
    CountGuard& operator=(const CountGuard&) = delete;

private:
    quillane::gdi::ObjectCounts before_;
};

} // namespace quillane::fuzz
