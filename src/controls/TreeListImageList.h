// The pictures of the tree-list control, drawn in code: the row images, the state images (the polling
// check box) and the header's sort arrows. Each list is addressed by index, as the model addresses them.
//
// Row images (16 x 16):
//   1 device, 4 the device's network settings, 19 the program's port settings, 20 service parameters,
//   25 configuration root, 26 polled parameter, 27 parameter with a value list, 28 parameter with a typed
//   value, 30 fixed row (parameter that cannot be edited), 38 bit or field row, 49 column titles of the
//   polled-values branch; every other index from 0 to 49 is a branch folder, tinted by its index so that
//   the branch kinds of a description stay apart. Indexes outside 0..49 show no picture.
// State images (16 x 16): 0 none, 1 check box clear, 2 check box partly set, 3 check box ticked.
// Sort arrows: 0 ascending, 1 descending.
#pragma once

#include <QPixmap>
#include <QSize>

#include <vector>

namespace TreeList {

class CTreeListImageList {
public:
    enum class Kind { Items, States, SortArrows };

    explicit CTreeListImageList(Kind kind);

    // Null for an index outside the list or one without a picture.
    const QPixmap* Image(int index) const;
    int Count() const { return static_cast<int>(m_images.size()); }
    QSize ImageSize() const { return m_size; }

    static constexpr int kItemImageCount = 50;

private:
    std::vector<QPixmap> m_images;
    QSize m_size;
};

}  // namespace TreeList
