#pragma once

// Bounds for waits that end as soon as their condition holds, so they cost
// nothing when a test passes. A sanitizer build on a shared, busy machine runs
// many times slower than on an idle one: the bounds only tell a fault from a
// slow machine.

#include <QTest>

namespace testsupport {

// The built program starting, getting somewhere, or quitting.
inline constexpr int kProgramDeadlineMs = 300000;

// Something in this process: a thread ending, a timer firing, a loop ending.
inline constexpr int kDeadlineMs = 60000;

// What a timer of the program brings about: it has happened once the timer
// has run out, and a busy machine runs a timer late by seconds, not minutes.
// A wait for it fails this long after it was due rather than at the generic
// bounds above, so a broken build fails that row within about a minute and
// the rest of the program still reports.
inline constexpr int timerDeadlineMs(int timerMs) { return 3 * timerMs + 15000; }

// The update tests give the check's whole exchange and a download's silences
// this timeout; the window then follows within its own delays (the check
// 500 ms after start-up, the completion 100 ms after the transfer, the quit
// 300 ms after the script has started).
inline constexpr int kUpdateTimeoutMs = 5000;
inline constexpr int kUpdateDeadlineMs = timerDeadlineMs(kUpdateTimeoutMs + 900);

// The device search reports a node this user may not open once udev has
// finished with it, or once it has refused for 3 s after the kernel's
// announcement; the simulated device reads its control file once a second.
inline constexpr int kDeniedNodeDeadlineMs = timerDeadlineMs(3000 + 1000);

// The built program's single-instance steps: a start shows its window, a copy
// quits on "exit", a start takes a folder over or shows why not. A start
// waits up to 30 s for each copy that holds its folder; three times that
// tells a fault from a busy machine, and a broken build fails its row within
// a minute or two instead of at the generic bound above.
inline constexpr int kSingleInstanceDeadlineMs = 90000;

} // namespace testsupport

// A failing wait fails at its bound: Qt's own QTRY_* keeps waiting up to two
// more times the bound only to say whether a longer one would have passed,
// which turns each failing 60 s wait into three minutes.
#undef QTRY_TIMEOUT_DEBUG_IMPL
#define QTRY_TIMEOUT_DEBUG_IMPL(expr, timeoutValue, step)

// Qt's own default of 5 s is too short for that machine.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, testsupport::kDeadlineMs)
#define QTRY_VERIFY2(expr, message)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, message, testsupport::kDeadlineMs)
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, testsupport::kDeadlineMs)
