/*
 * Editor decisions that touch no widget: each function takes band records or a ChannelModeState
 * snapshot and returns an answer. scanBandRows reads one set's records 1 to 11 to choose how many
 * rows to show and which caption boxes to enable. maskWithoutSlot and the key and number helpers
 * renumber state after a preset or slot is deleted. The channel-mode predicates each test a few
 * snapshot fields, several through deviceHasLeftRightSets and editsLostSlot, so the caller must
 * fill the snapshot just before asking.
 */
#include "editor/editor_rules.h"

#include "device/device_tables.h"

bool holdsDefaultBandValues(const EQ_data& band)
{
    // A default-constructed record supplies the comparison values, so changing EQ_data's member
    // defaults changes what counts as default here.
    const EQ_data defaults;
    return band.type == defaults.type && band.center_frequency == defaults.center_frequency
        && band.gain == defaults.gain && band.Q == defaults.Q;
}

RowLayout scanBandRows(EQ_data* const* set)
{
    RowLayout layout;
    int last = 0;
    for (int b = 1; b <= 11; ++b) {
        if (!set[b])
            continue;
        const bool defaults = holdsDefaultBandValues(*set[b]);
        layout.captionEnabled[b] = set[b]->status != 1 && defaults;
        // Bands 1, 2 and 11 never raise the count: with only band 7 changed the result is 7, with
        // only band 11 changed it is 2.
        if (b >= 3 && b <= 10 && !defaults)
            last = b;
    }
    layout.shownRows = last < 2 ? 2 : last;
    return layout;
}

uint32_t maskWithoutSlot(uint32_t mask, int slot)
{
    const uint32_t removed = static_cast<uint32_t>(slot);
    uint32_t out = 0;
    for (uint32_t j = 0; j <= 8; ++j) {
        // Bits below the removed slot stay and the rest come from one place higher: with slot 2
        // removed, bit 2 takes old bit 3 and bit 8 takes old bit 9, and old bit 2 is dropped.
        const uint32_t from = j < removed ? j : j + 1;
        out |= ((mask >> from) & 1u) << j;
    }
    return out;
}

QString localPresetKey(int index) { return QStringLiteral("local:") + QString::number(index); }

QString devicePresetKey(int slot) { return QStringLiteral("device:") + QString::number(slot); }

namespace {
QString keyAfterRemoval(
    const QString& key, const QLatin1String& prefix, int removed, QString (*keyOf)(int))
{
    if (!key.startsWith(prefix))
        return key;
    bool ok = false;
    const int number = key.mid(prefix.size()).toInt(&ok);
    if (!ok || number < removed)
        return key;
    // The deleted preset's key gets a prefix so it can no longer equal a live key: with 3 removed,
    // local:3 becomes deleted:local:3 and local:5 becomes local:4.
    if (number == removed)
        return QStringLiteral("deleted:") + key;
    return keyOf(number - 1);
}
} // namespace

QString keyAfterLocalRemoval(const QString& key, int removed)
{
    return keyAfterRemoval(key, QLatin1String("local:"), removed, localPresetKey);
}

QString keyAfterSlotRemoval(const QString& key, int removed)
{
    return keyAfterRemoval(key, QLatin1String("device:"), removed, devicePresetKey);
}

int numberAfterRemoval(int number, int removed) { return number > removed ? number - 1 : number; }

bool isLinkedModeText(const QString& text) { return text == QLatin1String("L+R"); }

bool deviceHasLeftRightSets(const ChannelModeState& s)
{
    return eqStateView(s.deviceEqStatus).leftRightSets() || s.gainTenths;
}

bool editsLostSlot(const ChannelModeState& s) { return s.deviceSelection && !s.connectedSlot; }

SplitStep splitRoadStep(const ChannelModeState& s)
{
    if (s.deviceMove || editsLostSlot(s) || !(deviceHasLeftRightSets(s) || s.hidStatus == 0))
        return SplitStep::None;
    return s.currentKey != s.oldKey ? SplitStep::SyncNames : SplitStep::CopyLeft;
}

bool sendsModeMask(const ChannelModeState& s) { return s.connectedSlot && !s.deviceMove; }

bool uploadsModeChange(const ChannelModeState& s) { return !s.deviceMove && !editsLostSlot(s); }

bool isSlotSwitch(const ChannelModeState& s) { return s.temFlag != s.uiFlag && s.hidStatus != 0; }

bool asksToDiscardRight(const ChannelModeState& s)
{
    const bool rightSetInUse = deviceHasLeftRightSets(s)
        || (s.oneBiaozhi != 0 && s.hidStatus == 0 && eqStateView(s.deviceEqStatus).eqOff);
    return rightSetInUse && s.currentKey == s.oldKey && !s.deviceMove && !editsLostSlot(s);
}

bool storesLocalMode(const ChannelModeState& s) { return s.localPreset >= 0 && !s.deviceMove; }

int defaultLocalMode(const ChannelModeState& s, int lastComboIndex)
{
    const EqStateView view = eqStateView(s.deviceEqStatus);
    if (view.oneChannel || (s.hidStatus == 1 && view.eqOff))
        return 0;
    return lastComboIndex;
}

bool keepsStoredSplitMode(const ChannelModeState& s)
{
    return s.hidStatus == 0 || deviceHasLeftRightSets(s);
}
