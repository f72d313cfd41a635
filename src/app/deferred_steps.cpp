/*
 * Each posted step is kept in a list under a rising id, and a queued call carries only that id.
 * Whichever reaches the step first, that call or runWaiting(), takes it out of the list, so a step
 * runs at most once.
 */
#include "app/deferred_steps.h"

#include <QList>
#include <QPointer>

namespace {

struct Waiting
{
    quint64 id;
    QPointer<QObject> context;
    std::function<void()> step;
};

QList<Waiting>& waiting()
{
    static QList<Waiting> steps;
    return steps;
}

quint64 lastId = 0;

void run(const Waiting& w)
{
    if (w.context)
        w.step();
}

} // namespace

void deferred::post(QObject* context, std::function<void()> step)
{
    QList<Waiting>& steps = waiting();
    // The loop never reaches a step of a context that went: nothing else drops it.
    steps.removeIf([](const Waiting& w) { return !w.context; });
    const quint64 id = ++lastId;
    steps.append({ id, context, std::move(step) });
    QMetaObject::invokeMethod(
        context,
        [id] {
            QList<Waiting>& steps = waiting();
            // Found by id, not by position, because removals since posting may have moved it; an
            // id no longer listed means the step was already taken.
            for (qsizetype i = 0; i < steps.size(); ++i) {
                if (steps.at(i).id == id) {
                    run(steps.takeAt(i));
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void deferred::runWaiting()
{
    while (!waiting().isEmpty())
        run(waiting().takeFirst());
}
