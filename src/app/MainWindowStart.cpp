#include "MainWindowStart.h"

MainWindowStart MainWindowStart::FromOptions(const CommandLineOptions& o) {
    using G = CommandLineOptions::Geometry;
    using F = CommandLineOptions::Flag;
    using M = CommandLineOptions::Mode;
    MainWindowStart start;

    const bool hasW = o.geometry & G::HasW, hasH = o.geometry & G::HasH;
    const bool hasX = o.geometry & G::HasX, hasY = o.geometry & G::HasY;
    if (!hasW || !hasH) {
        start.show = Show::Normal;
    } else if (o.w == 0 && o.h == 0) {
        start.show = Show::Minimised;
    } else if (!hasX || !hasY) {
        start.show = Show::Maximised;
    } else {
        start.show = Show::Placed;
        start.x = o.x;
        start.y = o.y;
        start.w = o.w;
        start.h = o.h;
        start.placementLocked = true;
    }

    if (o.rs485 == 2) start.converterMode = 1;
    else if (o.rs485 == 1 || o.rs485 == 3) start.converterMode = 0;

    if (o.modes & M::AutoReadOn) start.autoRead = true;
    else if (o.modes & M::AutoReadOff) start.autoRead = false;

    start.batch = o.IsBatch();
    if (start.batch) {
        if (o.flags & F::Write) start.batchCommand = WriteAll;
        else if (o.flags & F::Calibrate) start.batchCommand = Calibrate;
        else if (o.flags & F::Read) start.batchCommand = ReadAll;
    }
    return start;
}
