// A drop-down list that draws one chosen item, the marked one, in green: in the list, also while it is
// the selected item, and in the closed box when it is the current item. The owner sets the mark; none at
// first.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

class CComboEx : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kNoMark = -1;
    static constexpr std::uint32_t kMarkedColour = 0x00C800;

    // The desktop's colours an item is drawn with (0x00BBGGRR).
    struct SystemColours {
        std::uint32_t window = 0xFFFFFF;
        std::uint32_t highlight = 0x000000;
        std::uint32_t windowText = 0x000000;
    };
    struct ItemColours {
        std::uint32_t text = 0;
        std::uint32_t background = 0;
        bool operator==(const ItemColours&) const = default;
    };
    // A selected item shows the highlight with the window text's colour inverted; the marked item's text
    // is green either way. An index of -1 is no item (the empty box).
    static ItemColours ColoursOf(int index, int marked, bool selected, const SystemColours& system);

    explicit CComboEx(QWidget* parent = nullptr);

    int GetMarkedIndex() const { return m_markedIndex; }
    // An index outside the list marks nothing.
    void SetMarkedIndex(int index);
    // Empties the list, then adds the first `count` texts in order.
    void FillFromArray(int count, const std::vector<std::string>& texts);

    SystemColours Colours() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class ItemDelegate;

    int m_markedIndex = kNoMark;
};
