#include "device/unit_picture.h"

#include "device/device_state.h"
#include "device/preset_records.h"

#include <algorithm>

namespace {

constexpr int kPictured = kRecordBandsRead + 1; // the preamp and bands 1-10

// What the stream put into one slot's records.
struct StreamPicture
{
    bool held = false;
    int stagedRow = -1;
    EQ_data left[kPictured];
    EQ_data right[kPictured];
};

int currentSlot = -1;
StreamPicture pictures[kDevicePresetSlots];

bool isPicturedSlot(int slot) { return slot >= 0 && slot < kDevicePresetSlots; }

bool samePreamp(const EQ_data& a, const EQ_data& b)
{
    return a.status == b.status && a.gain == b.gain;
}

bool sameBand(const EQ_data& a, const EQ_data& b)
{
    return a.status == b.status && a.type == b.type && a.center_frequency == b.center_frequency
        && a.gain == b.gain && a.Q == b.Q;
}

bool sameAsPictured(const EQ_config_data& record, const EQ_data (&seen)[kPictured])
{
    if (!samePreamp(*record.eq[0], seen[0]))
        return false;
    for (int k = 1; k < kPictured; ++k)
        if (!sameBand(*record.eq[k], seen[k]))
            return false;
    return true;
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

void noteUnitSlot(int slot) { currentSlot = isPicturedSlot(slot) ? slot : -1; }

void noteStreamedSlot(int slot, int stagedRow)
{
    if (!isPicturedSlot(slot))
        return;
    StreamPicture& p = pictures[slot];
    p.held = true;
    p.stagedRow = stagedRow;
    for (int k = 0; k < kPictured; ++k) {
        p.left[k] = *deviceSlot(slot).eq[k];
        p.right[k] = *deviceSlotR(slot).eq[k];
    }
}

bool slotChangedSinceStream(int slot)
{
    if (!isPicturedSlot(slot) || !pictures[slot].held)
        return true;
    const StreamPicture& p = pictures[slot];
    return !sameAsPictured(deviceSlot(slot), p.left) || !sameAsPictured(deviceSlotR(slot), p.right);
}

void noteSlotRemoved(int removed, int count)
{
    if (!isPicturedSlot(removed) || count <= removed)
        return;
    const int end = std::min(count, kDevicePresetSlots);
    std::rotate(pictures + removed, pictures + removed + 1, pictures + end);
    pictures[end - 1] = StreamPicture {};
}

void refreshUnchangedFromStaging(int count)
{
    const int rows = std::clamp(count, 0, kStagedRecords);
    for (int slot = 0; slot < kDevicePresetSlots; ++slot) {
        StreamPicture& p = pictures[slot];
        if (!p.held || p.stagedRow < 0 || p.stagedRow >= rows)
            continue;
        const StagedRecord fresh = stagedRecord(p.stagedRow);
        refreshRecord(deviceSlot(slot), p.left, fresh.left);
        refreshRecord(deviceSlotR(slot), p.right, fresh.right);
    }
}

void forgetUnit()
{
    currentSlot = -1;
    std::fill(std::begin(pictures), std::end(pictures), StreamPicture {});
}
