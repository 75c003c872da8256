#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace parlumo {

namespace test {

// Whether an object of `root`'s window still reads what it shows (a record list reads its rows on
// the workers: property "reading").
inline bool windowReads(const QObject* root) {
    const QObject* window = root;
    while (window->parent())
        window = window->parent();
    QList<QObject*> objects = window->findChildren<QObject*>();
    objects.prepend(const_cast<QObject*>(window));
    for (const QObject* object : std::as_const(objects))
        if (object->metaObject()->indexOfProperty("reading") >= 0 && object->property("reading").toBool())
            return true;
    return false;
}

// Runs the event loop while `root`'s window still reads what it shows, for at most 30 s, so that a
// test looks at a screen as a user does once it has drawn.
inline void waitUntilShown(const QObject* root) {
    const QDeadlineTimer deadline(30000);
    while (windowReads(root) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

} // namespace test

// A screen's control found by its program name, as a script of the program would find it, once
// the screen shows what it reads. A missing control fails the test with its name instead of
// crashing it.
template <typename T> T* child(const QObject* root, const char* name) {
    test::waitUntilShown(root);
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no control ") + name + " of the wanted type in " +
                                 root->objectName().toStdString());
    return found;
}
template <typename T> T* child(const QObject& root, const char* name) {
    return child<T>(&root, name);
}

} // namespace parlumo
