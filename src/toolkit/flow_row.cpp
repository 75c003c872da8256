#include "toolkit/flow_row.h"

#include <QStyle>
#include <QWidget>

namespace parlumo {

namespace {

// Whether an item takes a share of the room left over: it asks for more and may be wider. A group
// does when one of its controls does, as a horizontal box gives none to a control of fixed width.
bool grows(QLayoutItem* item) {
    if (QLayout* group = item->layout()) {
        for (int i = 0; i < group->count(); ++i)
            if (QLayoutItem* part = group->itemAt(i); !part->isEmpty() && grows(part))
                return true;
        return false;
    }
    return (item->expandingDirections() & Qt::Horizontal) && item->maximumSize().width() > item->sizeHint().width();
}

} // namespace

FlowRow::FlowRow(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

// Each item leaves the list before it is deleted: a group's layout takes itself out of its
// parent's items as it goes.
FlowRow::~FlowRow() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addStretch() {
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowRow::addSpacing(int size) {
    addItem(new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void FlowRow::addLayout(QLayout* layout) {
    addChildLayout(layout);
    addItem(layout);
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
    for (QLayoutItem* item : items_) {
        if (item->spacerItem()) {
            width += item->sizeHint().width();
            continue;
        }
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

    // The items of each line: on one line every item, the spacings and stretches included;
    // wrapped, the controls alone, as many a line as fit.
    QList<QList<QLayoutItem*>> lines{QList<QLayoutItem*>()};
    int x = 0;
    for (QLayoutItem* item : items_) {
        const bool spacer = item->spacerItem() != nullptr;
        if (!oneLine && (spacer || item->isEmpty()))
            continue;
        if (!spacer && item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        if (!oneLine && x > 0 && x + gap() + w > area.width()) {
            lines.append(QList<QLayoutItem*>());
            x = 0;
        }
        x += (x > 0 && !spacer ? gap() : 0) + w;
        lines.last().append(item);
    }

    int y = area.top();
    for (int l = 0; l < lines.size(); ++l) {
        // A control follows the one before it at the spacing; a spacing or stretch takes no gap.
        int used = 0;
        int lineHeight = 0;
        int growing = 0;
        bool seenControl = false;
        for (QLayoutItem* item : lines[l]) {
            const bool control = item->spacerItem() == nullptr;
            used += item->sizeHint().width() + (control && seenControl ? gap() : 0);
            seenControl = seenControl || control;
            if (control)
                lineHeight = qMax(lineHeight, item->sizeHint().height());
            growing += grows(item) ? 1 : 0;
        }
        // The last line takes the height left, as a horizontal box gives its controls the whole row.
        if (l + 1 == lines.size())
            lineHeight = qMax(lineHeight, area.bottom() + 1 - y);
        // The room left over goes to the items that grow, shared evenly.
        const int spare = qMax(0, area.width() - used);
        int left = area.left();
        int grown = 0;
        seenControl = false;
        for (QLayoutItem* item : lines[l]) {
            const bool control = item->spacerItem() == nullptr;
            left += control && seenControl ? gap() : 0;
            seenControl = seenControl || control;
            int w = item->sizeHint().width();
            if (grows(item))
                w += spare / growing + (grown++ < spare % growing ? 1 : 0);
            if (apply)
                item->setGeometry(QRect(left, y, w, lineHeight));
            left += w;
        }
        y += lineHeight + (l + 1 < lines.size() ? gap() : 0);
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace parlumo
