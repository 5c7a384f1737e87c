// The tare weight of a strain-gauge input module, without its widgets: the weight the module measures now
// ('Rd.fF' of the polled values), shown live, becomes its tare on the engineer's word ('U.Wgh'), the
// module is initialised, and the tare it stored ('p.wgh') is read back into the tree. With four channels
// each is addressed by the channel's index.
#pragma once

#include <optional>
#include <string>

class DeviceLink;
class DocumentAccess;

class TareWeight {
public:
    TareWeight(DocumentAccess& document, DeviceLink& link, bool fourChannels);

    bool FourChannels() const { return m_fourChannels; }

    // The weight of `channel` (0 with one channel) as the field shows it: "%.3f", "Нет данных" after a
    // failed read, empty when the answer held no number; nothing (the field stays) when there is no such
    // polled value. The read is made on a copy, so the polling thread and the tree keep theirs.
    std::optional<std::string> ReadWeight(int channel);

    // "Да": true when the module took the current weight as tare (the dialog closes); false, after
    // saying so, when it did not. A failed initialisation after it is said too.
    bool TakeTare(int channel);

private:
    DocumentAccess& m_document;
    DeviceLink& m_link;
    bool m_fourChannels;
};
