#pragma once

// Simulated time for the program's judgement of the unit's reports against
// its own slot requests: a report less than a round trip after a request
// may have crossed it. Installed before a unit is plugged (the connection's
// requests are then all on this clock), it moves only when the test says.

#include <QtGlobal>

#include "device/unit_picture.h"

// The window tests' own clock: every reading a round trip after the one
// before, as if each step of a test came well after the last. A report the
// test has the unit send then never crosses a request of the program,
// however fast or slow the machine; only a SimulatedUnitClock makes them
// cross.
inline void spaceUnitEvents()
{
    setUnitClock([now = qint64(0)]() mutable { return now += kUnitRoundTripMs; });
}

class SimulatedUnitClock
{
public:
    SimulatedUnitClock()
    {
        setUnitClock([this] { return m_now; });
    }
    ~SimulatedUnitClock() { spaceUnitEvents(); }
    SimulatedUnitClock(const SimulatedUnitClock&) = delete;
    SimulatedUnitClock& operator=(const SimulatedUnitClock&) = delete;

    void advance(qint64 ms) { m_now += ms; }
    // Past the round trip of every request so far: nothing is still on its way.
    void passRoundTrip() { advance(kUnitRoundTripMs); }

private:
    qint64 m_now = 1000000;
};
