#include "device/unit_picture.h"

#include "device/device_state.h"
#include "device/preset_records.h"
#include "store/shared_state.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int kPictured = kRecordBandsRead + 1; // the preamp and bands 1-10
constexpr int kSetRecords = 12; // the preamp and bands 1-11, as a save writes them

// What one slot's records held when the stream delivered them (the values
// a refresh may read again), and what the unit holds stored for the slot.
struct SlotPicture
{
    bool streamed = false;
    int stagedRow = -1;
    EQ_data left[kPictured];
    EQ_data right[kPictured];

    bool stored = false;
    int storedStepsPerDb = kHalfDbGainSteps; // the band gain steps the unit holds them in
    EQ_data storedLeft[kSetRecords];
    EQ_data storedRight[kSetRecords];
};

struct Request
{
    int slot;
    qint64 at;
    bool answerable;
};

int currentSlot = -1;
bool currentReported = false;
SlotPicture pictures[kDevicePresetSlots];
std::deque<Request> requests; // sent within the last round trip, oldest first
// A request went a round trip unanswered: the unit answers none, and a
// report that crosses one is settled at once.
bool answersNone = false;
qint64 doubtDue = -1;
std::function<qint64()> clockOverride;

bool isPicturedSlot(int slot) { return slot >= 0 && slot < kDevicePresetSlots; }

void place(int slot, bool reported)
{
    currentSlot = isPicturedSlot(slot) ? slot : -1;
    currentReported = reported;
}

// Requests a round trip old are no longer on their way.
void dropPassedRequests(qint64 now)
{
    while (!requests.empty() && now - requests.front().at >= kUnitRoundTripMs) {
        if (requests.front().answerable)
            answersNone = true;
        requests.pop_front();
    }
}

bool samePreamp(const EQ_data& a, const EQ_data& b)
{
    EQ_data x = a;
    EQ_data y = b;
    holdPreampFields(x);
    holdPreampFields(y);
    return x.status == y.status && x.gain == y.gain;
}

bool sameBand(const EQ_data& a, const EQ_data& b) { return bandAsEdited(a) == bandAsEdited(b); }

bool sameSet(const EQ_config_data& record, const EQ_data (&stored)[kSetRecords])
{
    if (!samePreamp(*record.eq[0], stored[0]))
        return false;
    for (int k = 1; k < kSetRecords; ++k)
        if (!sameBand(*record.eq[k], stored[k]))
            return false;
    return true;
}

void keepSet(EQ_data (&stored)[kSetRecords], const EQ_config_data& record)
{
    for (int k = 0; k < kSetRecords; ++k)
        stored[k] = *record.eq[k];
}

// A unit that now reads its band gains in 0.1 dB steps reads the bytes it
// holds so: what was written in 0.5 dB steps reads a fifth as large.
void readStoredInTenths(SlotPicture& p)
{
    if (!p.stored || p.storedStepsPerDb == kTenthDbGainSteps)
        return;
    for (EQ_data* set : { p.storedLeft, p.storedRight })
        for (int k = 1; k < kSetRecords; ++k)
            set[k].gain
                = std::trunc(heldGain(set[k].gain) * p.storedStepsPerDb) / kTenthDbGainSteps;
    p.storedStepsPerDb = kTenthDbGainSteps;
}

// A value nobody changed since the stream takes the stream's new reading;
// the picture always does, so a changed value stays changed.
template <typename T> void refreshValue(T& value, T& seen, const T& fresh)
{
    if (value == seen)
        value = fresh;
    seen = fresh;
}

void refreshRecord(EQ_config_data& record, EQ_data (&seen)[kPictured], const EQ_data* fresh)
{
    refreshValue(record.eq[0]->status, seen[0].status, fresh[0].status);
    refreshValue(record.eq[0]->gain, seen[0].gain, fresh[0].gain);
    for (int k = 1; k < kPictured; ++k) {
        EQ_data& band = *record.eq[k];
        refreshValue(band.status, seen[k].status, fresh[k].status);
        refreshValue(band.type, seen[k].type, fresh[k].type);
        refreshValue(band.center_frequency, seen[k].center_frequency, fresh[k].center_frequency);
        refreshValue(band.gain, seen[k].gain, fresh[k].gain);
        refreshValue(band.Q, seen[k].Q, fresh[k].Q);
    }
}

} // namespace

int unitSlot() { return currentSlot; }

bool unitSlotReported() { return currentReported; }

void setUnitClock(std::function<qint64()> clock) { clockOverride = std::move(clock); }

qint64 unitClockNow()
{
    if (clockOverride)
        return clockOverride();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void noteSlotRequest(int slot, bool answerable)
{
    const qint64 now = unitClockNow();
    dropPassedRequests(now);
    place(slot, false);
    requests.push_back({ currentSlot, now, answerable && currentSlot >= 0 });
    // The unit takes this request after whatever it sent before: it ends
    // where the screen is, whichever way an earlier report crossed.
    doubtDue = -1;
}

SlotReport noteSlotReport(int slot)
{
    const qint64 now = unitClockNow();
    dropPassedRequests(now);
    const int reported = isPicturedSlot(slot) ? slot : -1;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!requests[i].answerable || requests[i].slot != reported)
            continue;
        // An answer: the unit answers in order, so every earlier request has
        // been taken too.
        const bool latest = i + 1 == requests.size();
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (!latest)
            return SlotReport::Crossed; // it goes on to the later ones
        doubtDue = -1;
        place(reported, true);
        return SlotReport::Follow;
    }
    if (requests.empty() || requests.back().slot == reported) {
        // Nothing of the program's was on its way, or report and request
        // agree: the unit is there either way.
        doubtDue = -1;
        place(reported, true);
        return SlotReport::Follow;
    }
    // Sent before the unit took the latest request, or after: nobody can
    // tell. Its answer settles it; without one, the unit is told.
    const Request& last = requests.back();
    if (doubtDue < 0)
        doubtDue = answersNone || !last.answerable ? now : last.at + kUnitRoundTripMs;
    return SlotReport::Crossed;
}

bool takeDueDoubt()
{
    const qint64 now = unitClockNow();
    dropPassedRequests(now);
    if (doubtDue < 0 || now < doubtDue)
        return false;
    doubtDue = -1;
    return true;
}

qint64 doubtDueAt() { return doubtDue; }

void noteStreamedSlot(int slot, int stagedRow, int stepsPerDb)
{
    if (!isPicturedSlot(slot))
        return;
    SlotPicture& p = pictures[slot];
    p.streamed = true;
    p.stagedRow = stagedRow;
    for (int k = 0; k < kPictured; ++k) {
        p.left[k] = *deviceSlot(slot).eq[k];
        p.right[k] = *deviceSlotR(slot).eq[k];
    }
    noteSlotWritten(slot, deviceSlot(slot), deviceSlotR(slot), stepsPerDb);
}

void noteSlotWritten(
    int slot, const EQ_config_data& left, const EQ_config_data& right, int stepsPerDb)
{
    if (!isPicturedSlot(slot))
        return;
    SlotPicture& p = pictures[slot];
    p.stored = true;
    p.storedStepsPerDb = stepsPerDb;
    keepSet(p.storedLeft, left);
    keepSet(p.storedRight, right);
}

bool unitLacksSlot(int slot)
{
    if (!isPicturedSlot(slot) || !pictures[slot].stored)
        return true;
    const SlotPicture& p = pictures[slot];
    if (!sameSet(deviceSlot(slot), p.storedLeft))
        return true;
    return recordLayoutOf(test_str) == RecordLayout::LeftRight
        && !sameSet(savedRightSet(slot), p.storedRight);
}

const EQ_config_data& savedRightSet(int slot)
{
    const bool linked = recordLayoutOf(test_str) == RecordLayout::LeftRight
        && ((send_ui_biao >> static_cast<uint32_t>(slot)) & 1u) == 0;
    return linked ? deviceSlot(slot) : deviceSlotR(slot);
}

void noteSlotRemoved(int removed, int count)
{
    if (!isPicturedSlot(removed) || count <= removed)
        return;
    const int end = std::min(count, kDevicePresetSlots);
    std::rotate(pictures + removed, pictures + removed + 1, pictures + end);
    pictures[end - 1] = SlotPicture {};
}

void refreshUnchangedFromStaging(int count)
{
    const int rows = std::clamp(count, 0, kStagedRecords);
    for (int slot = 0; slot < kDevicePresetSlots; ++slot) {
        SlotPicture& p = pictures[slot];
        // The unit's left/right records: those of its stream and those the
        // program wrote; the factory presets keep their one-set steps.
        if (p.stagedRow >= 0 || !p.streamed)
            readStoredInTenths(p);
        if (!p.streamed || p.stagedRow < 0 || p.stagedRow >= rows)
            continue;
        const StagedRecord fresh = stagedRecord(p.stagedRow);
        refreshRecord(deviceSlot(slot), p.left, fresh.left);
        refreshRecord(deviceSlotR(slot), p.right, fresh.right);
    }
}

void forgetUnit()
{
    place(-1, false);
    std::fill(std::begin(pictures), std::end(pictures), SlotPicture {});
    requests.clear();
    answersNone = false;
    doubtDue = -1;
}
