#pragma once
// Connects the slots of an object named on_<child>_<signal> to the signals of
// its children, as QMetaObject::connectSlotsByName does and with the same
// choices: the first object in findChildren() order (then the object itself)
// whose name fits and that has the signal, an exactly fitting signal before
// one that only starts with the same name and arguments, the overloads of a
// connected slot skipped, the same warning for a slot that fits nothing.
// Qt's own walks every object for every slot and spells out each object's
// name each time; on the main window's form that is a noticeable part of the
// start.

class QObject;

void connectSlotsByObjectName(QObject* object);
