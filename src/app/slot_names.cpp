#include "app/slot_names.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cstring>

namespace {

// The category Qt's own connectSlotsByName reports in.
Q_LOGGING_CATEGORY(lcSlotsByName, "qt.core.qmetaobject.connectslotsbyname")

// The signal of `sender` that `signal` (a signature) names, as a method
// index, or -1: the exact signature first, else the first signal whose
// signature starts with the same name and arguments.
int signalFor(const QObject* sender, const char* signal, const char* slot)
{
    const QMetaObject* meta = sender->metaObject();
    const int exact = meta->indexOfSignal(signal);
    if (exact >= 0)
        return exact;
    const std::size_t length = std::strlen(signal) - 1; // without the closing ')'
    QList<QByteArray> compatible;
    int found = -1;
    for (int m = 0; m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        const QByteArray signature = method.methodSignature();
        if (std::strncmp(signature.constData(), signal, length) == 0) {
            if (found < 0)
                found = m;
            compatible.append(signature);
        }
    }
    if (compatible.size() > 1)
        qCWarning(lcSlotsByName) << "QMetaObject::connectSlotsByName: Connecting slot" << slot
                                 << "with the first of the following compatible signals:"
                                 << compatible;
    return found;
}

} // namespace

void connectSlotsByObjectName(QObject* object)
{
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    QList<QObject*> objects = object->findChildren<QObject*>();
    objects << object;
    // Each name once, with the places of the objects that bear it.
    QHash<QByteArray, QList<int>> byName;
    for (int j = 0; j < objects.size(); ++j) {
        const QByteArray name = objects.at(j)->objectName().toLatin1();
        if (!name.isEmpty())
            byName[name].append(j);
    }

    for (int i = 0; i < meta->methodCount(); ++i) {
        const QByteArray signature = meta->method(i).methodSignature();
        const char* slot = signature.constData();
        if (!signature.startsWith("on_"))
            continue;
        // Every name the slot can start with: the text up to each later '_'.
        // The object that comes first among them wins.
        QList<std::pair<int, int>> candidates; // (place in objects, name length)
        for (int end = 4; end < signature.size(); ++end) {
            if (slot[end] != '_')
                continue;
            const auto it = byName.constFind(QByteArray(slot + 3, end - 3));
            if (it != byName.constEnd())
                for (int j : *it)
                    candidates.append({ j, end - 3 });
        }
        std::sort(candidates.begin(), candidates.end());

        bool found = false;
        for (const auto& [j, length] : candidates) {
            const QObject* sender = objects.at(j);
            const int signal = signalFor(sender, slot + length + 4, slot);
            if (signal >= 0 && QMetaObject::connect(sender, signal, object, i)) {
                found = true;
                break;
            }
        }
        if (found) {
            while (meta->method(i + 1).attributes() & QMetaMethod::Cloned)
                ++i;
        } else if (!(meta->method(i).attributes() & QMetaMethod::Cloned)) {
            const int lastUnderscore = signature.lastIndexOf('_', signature.indexOf('(') - 1);
            if (lastUnderscore > 3)
                qCWarning(lcSlotsByName,
                    "QMetaObject::connectSlotsByName: No matching signal for %s", slot);
        }
    }
}
