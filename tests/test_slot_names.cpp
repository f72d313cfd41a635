// The form's slots are connected by their names, as Qt's connectSlotsByName
// would: the same slots to the same signals, the same choice among objects
// that share a name or a prefix, the same warnings.
#include <QtTest>

#include <QObject>
#include <QStringList>

#include "app/slot_names.h"

namespace {

class Sender : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Emits each signal once, in declaration order.
    void emitAll()
    {
        emit clicked(true);
        emit valueChanged(7);
        emit moved(1);
        emit moved(1, 2);
        emit pinged();
    }

signals:
    void clicked(bool checked = false);
    void valueChanged(int value);
    void moved(int x);
    void moved(int x, int y);
    void pinged();
};

// The same signals but pinged(): the first object of a name that cannot
// serve a slot leaves it to the next.
class Quiet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void emitAll() { emit clicked(); }

signals:
    void clicked();
};

class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList log;
    void emitPinged() { emit pinged(); }

signals:
    void pinged();

public slots:
    // "Set" and "Set_2" both fit the start of the second.
    void on_Set_clicked() { log << "Set clicked"; }
    void on_Set_2_clicked() { log << "Set_2 clicked"; }
    void on_Set_2_valueChanged(int v) { log << QString("Set_2 value %1").arg(v); }
    // No exact signal: the first that starts with the same name.
    void on_Set_valueChanged() { log << "Set value"; }
    // Two signals start the same way; the first is taken, with a warning.
    void on_Set_moved() { log << "Set moved"; }
    // Two objects named "dup": only the second has the signal.
    void on_dup_pinged() { log << "dup pinged"; }
    void on_dup_clicked() { log << "dup clicked"; }
    // A grandchild, and the receiver itself.
    void on_deep_pinged() { log << "deep pinged"; }
    void on_self_pinged() { log << "self pinged"; }
    // A slot with a default argument has a clone, which stays unconnected.
    void on_Set_2_pinged(int times = 1) { log << QString("Set_2 pinged %1").arg(times); }
    // Nothing fits these: a warning for the first, none for the second.
    void on_nobody_clicked() { log << "nobody"; }
    void on_plain() { log << "plain"; }
};

struct Fixture
{
    Receiver receiver;
    QList<Sender*> senders;
    QList<Quiet*> quiets;

    Fixture()
    {
        receiver.setObjectName("self");
        auto* set = new Sender(&receiver);
        set->setObjectName("Set");
        auto* set2 = new Sender(&receiver);
        set2->setObjectName("Set_2");
        auto* quietDup = new Quiet(&receiver);
        quietDup->setObjectName("dup");
        auto* dup = new Sender(&receiver);
        dup->setObjectName("dup");
        auto* holder = new Sender(set);
        auto* deep = new Sender(holder);
        deep->setObjectName("deep");
        senders = { set, set2, dup, holder, deep };
        quiets = { quietDup };
    }

    // What the receiver's slots saw of every signal, sender by sender.
    QStringList run()
    {
        for (Sender* s : senders)
            s->emitAll();
        for (Quiet* q : quiets)
            q->emitAll();
        receiver.emitPinged();
        return receiver.log;
    }
};

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

} // namespace

class TestSlotNames : public QObject
{
    Q_OBJECT

private slots:
    void sameConnectionsAndWarningsAsQt()
    {
        Fixture ours;
        Fixture qts;

        warnings.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        connectSlotsByObjectName(&ours.receiver);
        const QStringList ourWarnings = warnings;
        warnings.clear();
        QMetaObject::connectSlotsByName(&qts.receiver);
        const QStringList qtWarnings = warnings;
        qInstallMessageHandler(previous);

        QCOMPARE(ourWarnings, qtWarnings);
        QVERIFY(qtWarnings.join('\n').contains("on_nobody_clicked()"));
        const QStringList seen = ours.run();
        QCOMPARE(seen, qts.run());
        // The cases above are all there to be compared.
        for (const char* expected :
            { "Set clicked", "Set_2 clicked", "Set value", "Set moved", "dup pinged", "dup clicked",
                "deep pinged", "self pinged", "Set_2 value 7", "Set_2 pinged 1" })
            QVERIFY2(seen.contains(expected), expected);
    }
};

QTEST_GUILESS_MAIN(TestSlotNames)
#include "test_slot_names.moc"
