#include "toolkit/flow_row.h"

#include <QStyle>
#include <QWidget>

namespace parlumo {

namespace {

bool isStretch(QLayoutItem* item) {
    return item->spacerItem() != nullptr;
}

} // namespace

FlowRow::FlowRow(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow() {
    qDeleteAll(items_);
}

void FlowRow::addStretch() {
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowRow::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

int FlowRow::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowRow::itemAt(int index) const {
    return items_.value(index);
}

QLayoutItem* FlowRow::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowRow::expandingDirections() const {
    return Qt::Horizontal;
}

// The spacing between two controls: the layout's own, else the style's.
int FlowRow::gap() const {
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

QSize FlowRow::sizeHint() const {
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (first ? 0 : gap());
        height = qMax(height, item->sizeHint().height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// As narrow as the widest control, one control a line.
QSize FlowRow::minimumSize() const {
    int width = 0;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            width = qMax(width, item->sizeHint().width());
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), sizeHint().height());
}

int FlowRow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool oneLine = sizeHint().width() <= rect.width();
    int stretches = 0;
    for (QLayoutItem* item : items_)
        stretches += isStretch(item) ? 1 : 0;
    const int spare = oneLine ? area.width() - (sizeHint().width() - contentsMargins().left() - contentsMargins().right()) : 0;

    // The items of each line, then their places on it.
    QList<QList<QLayoutItem*>> lines{{}};
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty() && !isStretch(item))
            continue;
        if (isStretch(item)) {
            if (oneLine)
                lines.last().append(item);
            continue;
        }
        const int w = item->sizeHint().width();
        if (!oneLine && x > 0 && x + gap() + w > area.width()) {
            lines.append(QList<QLayoutItem*>());
            x = 0;
        }
        x += (x > 0 ? gap() : 0) + w;
        lines.last().append(item);
    }
    int y = area.top();
    for (int l = 0; l < lines.size(); ++l) {
        int lineHeight = 0;
        for (QLayoutItem* item : lines[l])
            if (!isStretch(item))
                lineHeight = qMax(lineHeight, item->sizeHint().height());
        int left = area.left();
        bool first = true;
        int stretchIndex = 0;
        for (QLayoutItem* item : lines[l]) {
            if (isStretch(item)) {
                // The room left over, shared by the stretches.
                const int share = spare / stretches + (stretchIndex++ < spare % stretches ? 1 : 0);
                if (apply)
                    item->setGeometry(QRect(left, y, share, lineHeight));
                left += share;
                continue;
            }
            left += first ? 0 : gap();
            first = false;
            const int w = item->sizeHint().width();
            if (apply)
                item->setGeometry(QRect(left, y, w, lineHeight));
            left += w;
        }
        y += lineHeight + (l + 1 < lines.size() ? gap() : 0);
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace parlumo
