#pragma once

#include <array>
#include <cstdint>

// The return addresses of a call stack, without names: cheap enough to take whenever an exception is
// made, so that a report can later show where it came from. Names are looked up only when needed.
struct TRawStack {
    static constexpr int kMaxFrames = 64;
    std::array<std::uintptr_t, kMaxFrames> Frames{};
    int Count = 0;

    bool IsEmpty() const { return Count == 0; }
};

// The stack of the function that calls this one, innermost frame first, with `skip` further frames
// left out. Each address lies inside the calling instruction, so it maps to the line of the call.
// Safe in a signal handler as far as the platform's unwinder is; empty where there is none.
TRawStack CaptureRawStack(int skip = 0) noexcept;
