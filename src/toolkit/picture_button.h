#pragma once

#include <QLabel>

namespace parlumo {

// What a picture is to assistive technology: a button, or a part of the borderless window's frame
// (a band that moves it, an edge that resizes it, a marker), which is passed over like a picture.
enum class PictureRole { Button, FramePart };

// A picture that acts as a button: it reports clicks, double clicks and presses (for dragging
// and resizing a borderless window) and shows a hand cursor. As a button it tells screen readers
// so, named by its accessible name or else its tool tip, and can be pressed through them.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(const QString& name, QWidget* parent = nullptr, PictureRole role = PictureRole::Button);

    PictureRole role() const { return role_; }

public Q_SLOTS:
    // Acts as a click of the mouse.
    void click();

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PictureRole role_;
};

} // namespace parlumo
