/*
 * A QLabel that emits pressed, clicked and doubleClicked from left-button mouse events and
 * installs an accessibility factory. The factory exposes only Button-role instances as pressable
 * buttons; for FramePart ones it returns nullptr, so Qt's default handling applies. A screen
 * reader's press action calls click, which emits clicked just as the mouse does.
 */
#include "toolkit/picture_button.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace parlumo {

namespace {

// A picture button as screen readers see it: a button, pressed by their press action.
class PictureButtonAccessible final : public QAccessibleWidget {
public:
    explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // The accessible name from the base class wins; the tool tip is used only when it is
        // empty.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = widget()->toolTip();
        return text;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<PictureButton*>(widget())->click();
    }
};

QAccessibleInterface* pictureButtonAccessible(const QString& className, QObject* object) {
    // Any other class name gets nullptr, leaving it to other factories or Qt's default.
    if (className != QLatin1String("parlumo::PictureButton") || !object || !object->isWidgetType())
        return nullptr;
    auto* button = static_cast<PictureButton*>(object);
    return button->role() == PictureRole::Button ? new PictureButtonAccessible(button) : nullptr;
}

} // namespace

PictureButton::PictureButton(const QString& name, QWidget* parent, PictureRole role)
    : QLabel(parent), role_(role) {
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many buttons are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pictureButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::click() {
    Q_EMIT clicked();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed();
    QLabel::mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the widget emits no click, so pressing and then dragging off cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace parlumo
