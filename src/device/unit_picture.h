#pragma once

// The program's picture of the connected unit: which slot it is on, and what
// its stream put into each slot record. The unit's reports and the program's
// own requests cross on the wire; whichever reached the program last wins,
// and a report or a refresh from the unit's stream moves or overwrites only
// what nobody changed since. Everything here is one connection's
// (endConnectionState forgets it). GUI thread only.

#include "store/presets.h"

// ---- Where the unit is ----

// The slot the unit is on: the last the program asked for (0x110E, 0x1119)
// or the unit reported (0x1206), whichever came later; -1 for none, or while
// this connection has said nothing of it.
int unitSlot();
// The unit is on `slot` now: the frame road says so as a slot request goes
// out, the session as the unit reports a switch.
void noteUnitSlot(int slot);

// ---- What the unit's stream delivered ----

// The records of `slot` (both channels) hold what the unit's stream just
// delivered; `stagedRow` is the slot's row in the left/right staging lists,
// -1 where the stream staged nothing for it.
void noteStreamedSlot(int slot, int stagedRow);
// Whether anything of the preamps and bands 1-10 of `slot` differs from what
// the stream delivered. A slot the stream never delivered is changed: only
// the program knows what it holds.
bool slotChangedSinceStream(int slot);
// Slot `removed` of `count` went: the later slots' pictures move down one
// with their records.
void noteSlotRemoved(int removed, int count);
// Rebuilds, from the staging lists in 0.1 dB steps, every value of the first
// `count` staged records that still holds what the stream delivered (at most
// ten); a value changed since stays as it is.
void refreshUnchangedFromStaging(int count);
// A unit nobody has seen yet.
void forgetUnit();
