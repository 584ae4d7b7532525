#include "unitThrowSites.h"

#include <array>
#include <atomic>

// Seeing a throw means standing in for the C++ runtime's __cxa_throw and passing on to the real one,
// which the dynamic linker finds behind this program (RTLD_NEXT). That needs the Itanium C++ ABI and
// an ELF dynamic linker; elsewhere only the project's own exceptions carry their stack.
#if defined(TAMO_THROW_SITES) && defined(__linux__) && __has_include(<dlfcn.h>)
#define TAMO_SEE_THROWS 1
#include <dlfcn.h>
#endif

namespace ThrowSites {

namespace {

struct TThrow {
    const void* Object = nullptr;
    const std::type_info* Type = nullptr;
    TRawStack Stack;
};

struct TRing {
    std::array<TThrow, kRememberedThrows> Throws;
    int Next = 0;
};

std::atomic<bool> g_recording{false};
thread_local TRing t_ring;

#ifdef TAMO_SEE_THROWS
__attribute__((noinline)) void Record(const void* object, const std::type_info* type) noexcept {
    TThrow& entry = t_ring.Throws[static_cast<std::size_t>(t_ring.Next)];
    t_ring.Next = (t_ring.Next + 1) % kRememberedThrows;
    entry.Object = object;
    entry.Type = type;
    // Leaves out this function and the stand-in for __cxa_throw: the first frame is the throw.
    entry.Stack = CaptureRawStack(2);
}
#endif

}  // namespace

bool Available() {
#ifdef TAMO_SEE_THROWS
    return true;
#else
    return false;
#endif
}

void SetRecording(bool on) {
    g_recording.store(on && Available(), std::memory_order_relaxed);
}

bool Recording() {
    return g_recording.load(std::memory_order_relaxed);
}

std::optional<TRawStack> Find(const std::exception& error) {
    // The runtime hands __cxa_throw the complete object, whatever base the handler caught.
    const void* object = dynamic_cast<const void*>(&error);
    const std::type_info& type = typeid(error);
    for (int back = 1; back <= kRememberedThrows; ++back) {
        const TThrow& entry = t_ring.Throws[static_cast<std::size_t>(
            (t_ring.Next - back + kRememberedThrows) % kRememberedThrows)];
        if (entry.Object == object && entry.Type && *entry.Type == type)
            return entry.Stack;
    }
    return std::nullopt;
}

}  // namespace ThrowSites

#ifdef TAMO_SEE_THROWS
extern "C" {

// The type information comes as void*, the way the compiler itself declares the function.
using TCxaThrow = void (*)(void*, void*, void (*)(void*));

__attribute__((noreturn, noinline)) void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
    static const auto real = reinterpret_cast<TCxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (ThrowSites::g_recording.load(std::memory_order_relaxed))
        ThrowSites::Record(object, static_cast<const std::type_info*>(type));
    if (!real)
        std::terminate();
    real(object, type, destroy);
    __builtin_unreachable();
}

}  // extern "C"
#endif
