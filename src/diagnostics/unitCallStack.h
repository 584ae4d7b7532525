#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "RawStack.h"

// One frame of a call stack with what the program's debug information says about it.
struct TStackFrame {
    std::uintptr_t Address = 0;
    QString Function;    // as the compiler named it, with class and parameters; empty when unknown
    QString Inlined;     // the innermost function inlined at this address, when there is one
    QString SourceFile;  // as compiled, with its path; empty when unknown
    int Line = 0;        // 0 when unknown
    QString Module;      // the program or library holding the address

    // "TfrmX::Poll" from "TfrmX::Poll(int) const": the class part and the function part.
    QString ClassName() const;
    QString MethodName() const;
    QString Unit() const;  // the source file's name without its folder
};

// Names for the addresses of a raw stack. The names come from the program's debug information
// (RelWithDebInfo and Debug builds carry it); where none can be read the frames keep their address
// only, and the report shows "<Unknown>".
namespace CallStack {

// True when this build can look names up at all.
bool CanResolveNames();

QList<TStackFrame> Resolve(const TRawStack& stack);

// One line a frame: "#3  0x00005586e0a1b2c3 in TfrmX::Poll() at FrameX.cpp:120 (TAMO-Setup)".
QString Format(const QList<TStackFrame>& frames);

// "TfrmX::Poll" from "TfrmX::Poll(int) const", keeping template arguments and lambda names whole.
QString WithoutParameters(const QString& function);

}  // namespace CallStack
