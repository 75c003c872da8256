#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

namespace parlumo::test {

// Does what opens a modal dialog; while the dialog is up, looks at it and closes it. Returns
// whether the dialog came up.
inline bool
whileModalShows(QDialog* dialog, const std::function<void()>& open, const std::function<void()>& look) {
    bool shown = false;
    QTimer probe;
    probe.setSingleShot(true);
    // Looked at again until the dialog is up: `open` may run the event loop before it opens it.
    QObject::connect(&probe, &QTimer::timeout, dialog, [&] {
        if (!dialog->isVisible()) {
            probe.start(10);
            return;
        }
        shown = true;
        look();
        dialog->close();
    });
    probe.start(0);
    open();
    probe.stop();
    return shown;
}

} // namespace parlumo::test
