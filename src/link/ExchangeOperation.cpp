/*
 * Holds the fixed table that ties an operation code to its event position, dialog title, walk and
 * ending. The dialog side looks a row up by code, the exchange thread by the position that was
 * signalled. Both get pointers into the constant table, which stay valid for the whole run.
 */
#include "ExchangeOperation.h"

#include <algorithm>

namespace {

using Walk = ExchangeOperationRow::Walk;
using End = ExchangeOperationRow::End;
namespace Op = ExchangeOperation;

constexpr ExchangeOperationRow kOperations[] = {
    {Op::ReadBranch, 0, 265, Walk::ReadBranch, 1, End::Zero},
    {Op::ReadOne, 10, 266, Walk::ReadOne, 1, End::Zero},
    {Op::WriteAll, 3, 267, Walk::WriteBranch, 1, End::AsWrite},
    {Op::WriteChanged, 4, 270, Walk::WriteBranch, 0, End::AsWrite},
    {Op::Compare, 5, 271, Walk::CompareBranch, 1, End::Zero},
    {Op::Initialise, 6, 272, Walk::WriteBranch, -1, End::AsWrite},
    {Op::ReadStructure, 7, 273, Walk::None, 0, End::Zero},
    {Op::WriteOne, 11, 274, Walk::WriteOne, 1, End::InitAfterWrite},
    {Op::ReadGroup, 8, 275, Walk::ReadGroup, 1, End::Zero},
    {Op::WriteGroup, 8, 278, Walk::WriteGroup, 1, End::AnyWritten},
    {Op::Reserved, 12, 270, Walk::None, 0, End::NotEnded},
};

}  // namespace

std::span<const ExchangeOperationRow> ExchangeOperations() { return kOperations; }

const ExchangeOperationRow* FindExchangeOperation(int code) {
    auto it = std::find_if(std::begin(kOperations), std::end(kOperations),
                           [code](const ExchangeOperationRow& row) { return row.code == code; });
    return it == std::end(kOperations) ? nullptr : &*it;
}

// Position 8 is shared by group reading and group writing, so the group mode must choose the row.
// The spare positions 1 and 2 have no row of their own and borrow that of WriteChanged.
const ExchangeOperationRow* FindExchangeOperationByWait(int waitIndex, int groupMode) {
    switch (waitIndex) {
    case kWaitSpareWrite1:
    case kWaitSpareWrite2: return FindExchangeOperation(Op::WriteChanged);
    case 8:
        if (groupMode == 1) return FindExchangeOperation(Op::ReadGroup);
        if (groupMode == 2) return FindExchangeOperation(Op::WriteGroup);
        return nullptr;
    default: break;
    }
    // Position 12 is passed over because its row is NotEnded; position 9 matches no row. Both give
    // null.
    for (const ExchangeOperationRow& row : kOperations)
        if (row.waitIndex == waitIndex && row.end != End::NotEnded) return &row;
    return nullptr;
}
