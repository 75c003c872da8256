#pragma once

#include <QList>
#include <QThread>
#include <functional>

namespace parlumo::test {

// Runs each work on a thread of its own, all at once, and returns when every one has ended.
inline void runOnThreads(const QList<std::function<void()>>& works) {
    QList<QThread*> threads;
    for (const std::function<void()>& work : works)
        threads << QThread::create(work);
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
}

} // namespace parlumo::test
