#pragma once

#include <QLayout>
#include <QList>

namespace parlumo {

// A row of controls that wraps onto further lines where the width is too short for it, so no
// control is squeezed below the width its caption needs. On one line it lays out as a horizontal
// box does: each control at its preferred width, the room left over shared by what grows (the
// stretches, an entry box). Wrapped, the spacings and stretches take no room, and each line's
// room left over goes to its controls that grow.
class FlowRow : public QLayout {
public:
    explicit FlowRow(QWidget* parent = nullptr);
    ~FlowRow() override;

    void addStretch();
    void addSpacing(int size);
    // A group of controls kept together on one line.
    void addLayout(QLayout* layout);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;
    int gap() const;

    QList<QLayoutItem*> items_;
};

} // namespace parlumo
