#pragma once

// The program's picture of the connected unit: which slot it is on, what
// its stream put into each slot record and what it holds stored for each
// slot. The unit's reports and the program's own requests cross on the
// wire; a report that may have been sent before the unit took the
// program's latest request moves nothing, and leaves the unit to be told
// the slot the screen shows unless its answer settles it. A report or a
// refresh from the unit's stream moves or overwrites only what nobody
// changed since. Everything here is one connection's (endConnectionState
// forgets it). GUI thread only.

#include <QtGlobal>

#include <functional>

#include "store/presets.h"

// ---- Where the unit is ----

// The slot the unit is on: the last the program asked for (0x110E, 0x1119)
// or the unit reported (0x1206), whichever came later; -1 for none, or while
// this connection has said nothing of it.
int unitSlot();
// Whether unitSlot() is what the unit itself reported.
bool unitSlotReported();

// ---- Requests and reports that cross ----

// How long after a request a report of the unit may still have been sent
// before the unit took that request: the wire both ways, the unit and the
// program's own handling, with room for a busy machine.
constexpr qint64 kUnitRoundTripMs = 250;
// The clock the crossing is judged by, in milliseconds. Tests drive it with
// simulated time; null gives back the steady clock.
void setUnitClock(std::function<qint64()> clock);
qint64 unitClockNow();

// A slot request goes out: 0x110E (the slot, or -1 for none) or 0x1119. The
// unit is where it was asked to go, until it says otherwise. Only a 0x110E
// of a slot may be answered (a unit that answers says 0x1206 with the slot).
void noteSlotRequest(int slot, bool answerable);

enum class SlotReport {
    Follow, // the unit is on the slot it reported: the screen follows it
    Crossed, // it may have been sent before the unit took the program's
             // latest request, which it goes on to: nothing moves
};
// The unit reported its slot (0x1206; -1 for none).
SlotReport noteSlotReport(int slot);
// A report crossed the program's latest request and no answer settled it
// within a round trip: true once, when the unit is to be told the slot the
// screen shows. A unit known not to answer is told at once.
bool takeDueDoubt();
// When the open doubt falls due on the unit's clock; -1 while none is open.
qint64 doubtDueAt();

// ---- What the unit's stream delivered, and what the unit holds ----

// The records of `slot` (both channels) hold what the unit's stream just
// delivered, band gains read in `stepsPerDb` (2 or 10); `stagedRow` is the
// slot's row in the left/right staging lists, -1 where the stream staged
// nothing for it. That is what the unit holds for the slot, too.
void noteStreamedSlot(int slot, int stagedRow, int stepsPerDb);
// Slot `slot` was written to the unit (a save, or the record of a new slot)
// from these sets, band gains in `stepsPerDb`.
void noteSlotWritten(
    int slot, const EQ_config_data& left, const EQ_config_data& right, int stepsPerDb);
// Whether a save of `slot` would write anything the unit has not stored:
// the preamps and bands 1-11 of the sets a save writes (both channels of a
// left/right unit), each as the editor holds it. A slot the unit never
// delivered nor was written is lacking: only the program knows what it
// holds. The name is not asked: a rename goes to the unit at once.
bool unitLacksSlot(int slot);
// The right set a save of `slot` writes: its own, or the left one where the
// unit edits the slot as one set for both channels ("L+R": a left/right
// unit, its mask bit clear).
const EQ_config_data& savedRightSet(int slot);
// Slot `removed` of `count` went: the later slots' pictures move down one
// with their records.
void noteSlotRemoved(int removed, int count);
// Rebuilds, from the staging lists in 0.1 dB steps, every value of the first
// `count` staged records that still holds what the stream delivered (at most
// ten); a value changed since stays as it is. The unit reads what it holds
// in 0.1 dB steps from now on, too.
void refreshUnchangedFromStaging(int count);
// A unit nobody has seen yet.
void forgetUnit();
