#pragma once

// For a test that shows a real modal on purpose (with modalguard::RealModals):
// acts on it once it is up, from inside the loop that shows it.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "deadlines.h"

// Runs `act` on the modal widget of type T once it is shown, from inside the
// loop that shows it; a modal that never comes fails the test and closes
// whatever else is open.
template <typename T> void whenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
        const bool late = clock->elapsed() > testsupport::kDeadlineMs;
        if (!(shown && shown->isVisible()) && !late)
            return;
        timer->stop();
        timer->deleteLater();
        if (shown && shown->isVisible()) {
            act(shown);
        } else {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            QFAIL("the awaited modal was never shown");
        }
    });
    timer->start();
}
