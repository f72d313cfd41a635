#pragma once

// Work left for the event loop: run once the current handler and everything
// it calls have returned, on the GUI thread. Each step is posted to the
// event loop and also kept here, in the order it was left, so that what ends
// the program can run the steps still waiting (a selection's reload and the
// upload that reload leaves) before its own save and last frame. A step
// whose context was destroyed is dropped. GUI thread only.

#include <QObject>

#include <functional>

namespace deferred {

// Runs `step` when the event loop gets to it, unless runWaiting() ran it
// first or `context` is gone by then.
void post(QObject* context, std::function<void()> step);

// Runs every step still waiting, in the order they were left, and the steps
// these leave in turn; the event loop then finds nothing of them to run.
void runWaiting();

} // namespace deferred
