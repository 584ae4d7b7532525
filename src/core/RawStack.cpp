#include "RawStack.h"

#if __has_include(<unwind.h>)
#include <unwind.h>
#define TAMO_HAVE_UNWIND 1
#endif

namespace {

#ifdef TAMO_HAVE_UNWIND
struct TWalk {
    TRawStack* Stack;
    int Skip;
};

_Unwind_Reason_Code Step(_Unwind_Context* context, void* data) {
    auto* walk = static_cast<TWalk*>(data);
    int beforeInstruction = 0;
    std::uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (address == 0)
        return _URC_END_OF_STACK;
    if (walk->Skip > 0) {
        --walk->Skip;
        return _URC_NO_REASON;
    }
    // A return address points after the call, which may already be the next line; a signal frame's
    // address is the faulting instruction itself.
    if (!beforeInstruction)
        --address;
    TRawStack& stack = *walk->Stack;
    stack.Frames[static_cast<std::size_t>(stack.Count++)] = address;
    return stack.Count == TRawStack::kMaxFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}
#endif

}  // namespace

// Its own frame is left out by count, so it must stay a frame of its own.
#if defined(__GNUC__) || defined(__clang__)
#define TAMO_NOINLINE __attribute__((noinline))
#else
#define TAMO_NOINLINE
#endif

TAMO_NOINLINE TRawStack CaptureRawStack(int skip) noexcept {
    TRawStack stack;
#ifdef TAMO_HAVE_UNWIND
    // This function's own frame is never part of the answer.
    TWalk walk{&stack, skip + 1};
    _Unwind_Backtrace(Step, &walk);
#else
    (void)skip;
#endif
    return stack;
}
