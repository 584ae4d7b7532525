#pragma once

#include <exception>
#include <optional>
#include <typeinfo>

#include "RawStack.h"

// Where exceptions of any type were thrown: while recording is on, every throw on a thread notes the
// stack of the throwing function (the innermost frame is the throw itself), for the last
// kRememberedThrows throws of that thread. The project's own exceptions also carry the stack of
// their making (Exception::Origin); this covers exceptions of the standard library and of Qt too.
// Where the platform offers no way to see a throw, nothing is recorded and Find finds nothing.
namespace ThrowSites {

constexpr int kRememberedThrows = 8;

// True when throws can be seen on this platform and build.
bool Available();
void SetRecording(bool on);
bool Recording();

// The stack recorded for `error` on this thread: the latest throw of an object of the same type at
// the same address. Nothing when it was not thrown while recording was on, or not on this thread.
std::optional<TRawStack> Find(const std::exception& error);

}  // namespace ThrowSites
