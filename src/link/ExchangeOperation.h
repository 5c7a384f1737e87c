// The exchange operations: the codes the exchange dialog is opened with, the event each one signals to the
// exchange thread (by its position in the thread's wait), the dialog's title and what the thread runs.
#pragma once

#include <span>

namespace ExchangeOperation {
inline constexpr int ReadBranch = 1;
inline constexpr int ReadOne = 3;
inline constexpr int WriteAll = 4;
inline constexpr int WriteChanged = 5;
inline constexpr int Compare = 6;
inline constexpr int Initialise = 7;
inline constexpr int ReadStructure = 8;
inline constexpr int WriteOne = 9;
inline constexpr int ReadGroup = 17;
inline constexpr int WriteGroup = 18;
inline constexpr int Reserved = 19;
}  // namespace ExchangeOperation

struct ExchangeOperationRow {
    enum class Walk {
        None,           // nothing is exchanged
        ReadBranch,     // the job target's branch read
        WriteBranch,    // the job target's branch write in `mode`
        CompareBranch,  // the job target's comparison
        ReadOne,        // the single parameter, stopping after five time-outs
        WriteOne,       // the single parameter in `mode`
        ReadGroup,      // the group list, stopping after five time-outs
        WriteGroup,     // the group list in `mode`
    };
    enum class End {
        Zero,              // the operation ends without INIT
        AsWrite,           // INIT when nothing failed and the model asks for INIT after writes
        InitAfterWrite,    // INIT when the write succeeded and the model asks for it
        AnyWritten,        // INIT when at least one write succeeded
        NotEnded,          // the thread does not run it: only the abort button closes the dialog
    };

    int code;
    int waitIndex;    // position of the operation's event in the exchange thread's wait
    int titleString;  // the dialog's title
    Walk walk;
    int mode;         // write mode: 1 every editable parameter, 0 the changed ones, -1 the initial values
    End end;
};

// Positions in the exchange thread's wait that belong to no operation code.
inline constexpr int kWaitSpareWrite2 = 1;  // runs as a write of the changed parameters; nothing sets it
inline constexpr int kWaitSpareWrite1 = 2;
inline constexpr int kWaitQuit = 9;
inline constexpr int kWaitCount = 13;

std::span<const ExchangeOperationRow> ExchangeOperations();
// The row of an operation code; null for a code without one.
const ExchangeOperationRow* FindExchangeOperation(int code);
// The row the exchange thread runs for a signalled position; the group position by the group mode
// (1 read, 2 write). Null for the quit position and for one that runs nothing.
const ExchangeOperationRow* FindExchangeOperationByWait(int waitIndex, int groupMode);
