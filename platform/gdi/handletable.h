// The table behind every handle the platforms give out: GDI objects, windows
// and menus. A handle must stay safe to pass after its object is gone, and a
// made-up one must name nothing, so a handle is not a pointer but a checked
// reference into this table. Internal to the platforms (gdi and wnd).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "invariants.h"

namespace quillane::gdi::detail {

static_assert(sizeof(void*) == 8, "a handle packs a generation, a tag and an index into 64 bits");

// Owns objects of type T, each in a slot, and names them by handles of type
// Handle (a pointer type) laid out as
//
//   bits 32..63  generation of the slot when the handle was made, never 0
//   bits 24..31  tag chosen by the owner (the kind of a GDI object), else 0
//   bits  0..23  slot index + 1, so that no handle is null
//
// A handle names an object while its slot holds one, with the handle's
// generation and tag. Invariants:
//   - a slot holds an object exactly when it is not on the free list, so the
//     live count is the slots less the free ones;
//   - a slot's generation is never 0: a small integer passed as a handle (its
//     generation bits 0) names nothing;
//   - removing an object moves its slot's generation on, so every handle to it
//     goes stale. Generations count in GenerationBits bits and skip 0 when they
//     wrap, so a stale handle could name a new object only after its slot has
//     been reused 2^GenerationBits - 1 times.
// Freed slots are reused last-freed first, which keeps the table as small as
// the most objects ever alive at once.
template <class T, class Handle, unsigned GenerationBits = 32>
class HandleTable
{
    static_assert(GenerationBits >= 1 && GenerationBits <= 32);

public:
    static constexpr unsigned kIndexBits = 24;
    static constexpr unsigned kTagBits = 8;
    static constexpr std::size_t kMaxSlots = (std::size_t{1} << kIndexBits) - 2;

    explicit HandleTable(std::size_t capacity = kMaxSlots)
        : capacity_(capacity < kMaxSlots ? capacity : kMaxSlots)
    {}

    // Takes the object and returns its new handle; null (and the object
    // dropped) when every slot is taken.
    Handle Add(std::unique_ptr<T> object, std::uint8_t tag = 0)
    {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
            if (slots_[index].object)
                InvariantBroken("handle table", "a slot on the free list holds an object");
        } else {
            if (slots_.size() >= capacity_)
                return nullptr;
            slots_.emplace_back();
            index = static_cast<std::uint32_t>(slots_.size() - 1);
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        slot.tag = tag;
        return MakeHandle(index, slot.generation, tag);
    }

    // The object a handle names, or nullptr for a null, stale or made-up one.
    T* Find(Handle h) const
    {
        const Slot* slot = SlotOf(h);
        return slot ? slot->object.get() : nullptr;
    }

    // Takes the object out and makes its handles stale. The table is
    // consistent again before the caller destroys the object, so a destructor
    // may use the table. nullptr when the handle names nothing.
    std::unique_ptr<T> Remove(Handle h)
    {
        Slot* slot = const_cast<Slot*>(SlotOf(h));
        if (!slot)
            return nullptr;
        std::unique_ptr<T> object = std::move(slot->object);
        slot->generation = NextGeneration(slot->generation);
        free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
        return object;
    }

    std::size_t LiveCount() const { return slots_.size() - free_.size(); }

    // Calls f(T&) for every live object, in slot order.
    template <class F>
    void ForEachLive(F&& f) const
    {
        for (const Slot& slot : slots_)
            if (slot.object)
                f(*slot.object);
    }

private:
    struct Slot
    {
        std::unique_ptr<T> object;
        std::uint32_t generation = 1;
        std::uint8_t tag = 0;
    };

    static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    static constexpr std::uint64_t kGenerationMask = (std::uint64_t{1} << GenerationBits) - 1;

    static std::uint32_t NextGeneration(std::uint32_t g)
    {
        const auto next = static_cast<std::uint32_t>((g + std::uint64_t{1}) & kGenerationMask);
        return next == 0 ? 1 : next;
    }

    static Handle MakeHandle(std::uint32_t index, std::uint32_t generation, std::uint8_t tag)
    {
        const std::uint64_t v = (std::uint64_t{generation} << 32) | (std::uint64_t{tag} << kIndexBits) | (index + 1u);
        return reinterpret_cast<Handle>(v);
    }

    const Slot* SlotOf(Handle h) const
    {
        const auto v = reinterpret_cast<std::uint64_t>(h);
        const std::uint64_t index1 = v & kIndexMask;
        if (index1 == 0 || index1 > slots_.size())
            return nullptr;
        const Slot& slot = slots_[index1 - 1];
        if (!slot.object || slot.generation != (v >> 32) || slot.tag != ((v >> kIndexBits) & 0xFF))
            return nullptr;
        return &slot;
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t capacity_;
};

} // namespace quillane::gdi::detail
