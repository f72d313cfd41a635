/*
 * Converts preset records between the device's packed 32-bit words and the editor's EQ_data sets.
 * Incoming words are read byte by byte, low byte first, and parsed into one-set or left/right
 * records of name, preamp and bands. Those records are then stored into the device slot tables
 * through the held range helpers, or staged in the left/right staging globals, from which
 * stagedRecord rebuilds them. Outgoing sets are packed by packDeviceRecord into a zeroed word
 * vector of the same layout, which the frame builders turn into store, save or rename frame lists,
 * the last two led by a frame carrying the slot.
 */
#include "device/preset_records.h"

#include "device/commands.h"
#include "device/device_state.h"
#include "dsp/band.h"
#include "dsp/value_deal.h"

#include <algorithm>
#include <cmath>

namespace {
// Byte map of a record: the name in bytes 0-15, a preamp block at 16 (the right one at 24), then
// 12-byte band blocks; the left channel's eleven blocks run from 32 to 163, so the right ones
// start at 164 = 32 + 11 × 12.
constexpr int kNameBytes = 16;
constexpr int kBandBytes = 12;
constexpr int kOneSetBands = 24; // byte offset of band 1
constexpr int kLeftBands = 32;
constexpr int kRightBands = 164;

// Reads at most 16 bytes and stops at the first zero, so a name filling all 16 bytes has no
// terminator; the bytes are decoded as UTF-8.
QString recordName(const int32_t* words)
{
    QByteArray bytes;
    for (int i = 0; i < kNameBytes; ++i) {
        const uint8_t b = recordByte(words, i);
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return QString::fromUtf8(bytes);
}

DevicePreamp preampAt(const int32_t* words, int offset)
{
    return { recordByte(words, offset), recordInt32(words, offset + 4) };
}

// Each 12-byte block holds status, type and gain as signed bytes, one unused byte, then frequency
// and Q as 32-bit values; block n begins at offset + 12n, e.g. band 2 of a one-set record at byte
// 48.
std::array<DeviceBand, kRecordBandsRead> bandsAt(const int32_t* words, int offset)
{
    std::array<DeviceBand, kRecordBandsRead> bands;
    for (int n = 0; n < kRecordBandsRead; ++n) {
        const int at = offset + n * kBandBytes;
        bands[n] = { recordByte(words, at), static_cast<int8_t>(recordByte(words, at + 1)),
            static_cast<int8_t>(recordByte(words, at + 2)), recordInt32(words, at + 4),
            recordInt32(words, at + 8) };
    }
    return bands;
}

// What the device reports takes the rule of each field, as a typed value
// does: an empty or damaged slot (type 0, 0 Hz, Q 0) never reaches the
// controls, the chart or a file. Divides rather than multiplies by the step,
// so -6 tenths read as -0.6 dB, not -0.6000000000000001.
void storeBand(EQ_data& band, uint8_t status, int32_t type, int32_t frequency, double gainSteps,
    int32_t qCode, double stepsPerDb)
{
    band.status = heldStatus(status);
    band.type = heldType(type);
    band.center_frequency = heldFrequency(frequency);
    // With 2 steps per dB a received 5 reads as 2.5 dB; with 10 steps it would read 0.5 dB.
    band.gain = heldGain(gainSteps / stepsPerDb);
    band.Q = heldQ(qCode / 10000.0);
}

void storeBand(EQ_data& band, const DeviceBand& b, double stepsPerDb)
{
    storeBand(band, b.status, b.type, b.frequency, b.gain, b.q, stepsPerDb);
}

void storePreamp(EQ_data& preamp, uint8_t status, double gain)
{
    preamp.status = heldStatus(status);
    preamp.gain = heldGain(gain);
}

// Creates a slot's record on first use with its index set and fills any null band pointer, so
// callers may dereference eq[0] and every eq[n + 1]; the slot is not range-checked here,
// isDeviceSlot is that test.
EQ_config_data& slotOf(EQ_config_data** table, int slot)
{
    EQ_config_data*& preset = table[slot];
    if (!preset) {
        preset = new EQ_config_data; // device slots live for the whole run
        preset->index = slot;
    }
    for (EQ_data*& band : preset->eq) {
        if (!band)
            band = new EQ_data;
    }
    return *preset;
}
} // namespace

// Offset 5 reads word 1 shifted right by 8, that is its second-lowest byte.
uint8_t recordByte(const int32_t* words, int offset)
{
    const auto word = static_cast<uint32_t>(words[offset / 4]);
    return static_cast<uint8_t>(word >> (8 * (offset % 4)));
}

// Builds the value low byte first from any byte offset, so it may span two words; a value written
// by setInt32 reads back unchanged.
int32_t recordInt32(const int32_t* words, int offset)
{
    const uint32_t v = uint32_t(recordByte(words, offset))
        | uint32_t(recordByte(words, offset + 1)) << 8
        | uint32_t(recordByte(words, offset + 2)) << 16
        | uint32_t(recordByte(words, offset + 3)) << 24;
    return static_cast<int32_t>(v);
}

OneSetRecord parseOneSetRecord(const int32_t* words)
{
    return { recordName(words), preampAt(words, 16), bandsAt(words, kOneSetBands) };
}

LeftRightRecord parseLeftRightRecord(const int32_t* words)
{
    return { recordName(words), preampAt(words, 16), preampAt(words, 24),
        bandsAt(words, kLeftBands), bandsAt(words, kRightBands) };
}

// With the flag set, the no-value word reads as -3 dB; any other word goes through
// global_gain_change and its result is taken as tenths of a dB.
double preampGainDb(int32_t word, bool noValueIsMinus3)
{
    if (noValueIsMinus3 && word == kNoPreampWord)
        return -3.0;
    return global_gain_change(word) / 10.0;
}

bool isDeviceSlot(int slot) { return slot >= 0 && slot < kDevicePresetSlots; }

EQ_config_data& deviceSlot(int slot) { return slotOf(Device_CB_data, slot); }

EQ_config_data& deviceSlotR(int slot) { return slotOf(Device_CB_data_R, slot); }

// The preamp goes to eq[0] and band n to eq[n + 1]; band gains are always read at two steps per
// dB, while the preamp's no-value rule is the caller's choice.
void storeOneSetRecord(EQ_config_data& preset, const OneSetRecord& record, bool noValueIsMinus3)
{
    preset.config_name = record.name;
    storePreamp(
        *preset.eq[0], record.preamp.status, preampGainDb(record.preamp.word, noValueIsMinus3));
    for (int n = 0; n < kRecordBandsRead; ++n)
        storeBand(*preset.eq[n + 1], record.bands[n], 2.0);
}

// Both channels take the same name, and a preamp without a value always reads as -3 dB; the band
// step size comes from the caller.
void storeLeftRightRecord(
    EQ_config_data& left, EQ_config_data& right, const LeftRightRecord& record, double stepsPerDb)
{
    left.config_name = record.name;
    right.config_name = record.name;
    storePreamp(*left.eq[0], record.left.status, preampGainDb(record.left.word, true));
    storePreamp(*right.eq[0], record.right.status, preampGainDb(record.right.word, true));
    for (int n = 0; n < kRecordBandsRead; ++n) {
        storeBand(*left.eq[n + 1], record.leftBands[n], stepsPerDb);
        storeBand(*right.eq[n + 1], record.rightBands[n], stepsPerDb);
    }
}

// Keeps the bands as received (gain steps, Hz, Q × 10000) but the preamps already in dB; only the
// first ten bands are staged, and r must lie in 0 to 9.
void stageLeftRightRecord(int r, const LeftRightRecord& record)
{
    intMatrix_global_status[r] = record.left.status;
    intMatrix_global_gain[r] = preampGainDb(record.left.word, true);
    intMatrix_global_statusR[r] = record.right.status;
    intMatrix_global_gainR[r] = preampGainDb(record.right.word, true);
    for (int b = 0; b < kStagedBands; ++b) {
        const DeviceBand& l = record.leftBands[b];
        const DeviceBand& rt = record.rightBands[b];
        intMatrix_status[r][b] = l.status;
        intMatrix_type[r][b] = static_cast<uint8_t>(l.type);
        intMatrix_F[r][b] = l.frequency;
        intMatrix[r][b] = l.gain;
        intMatrix_Q[r][b] = l.q;
        intMatrix_statusR[r][b] = rt.status;
        intMatrix_typeR[r][b] = static_cast<uint8_t>(rt.type);
        intMatrix_FR[r][b] = rt.frequency;
        intMatrix_R[r][b] = rt.gain;
        intMatrix_QR[r][b] = rt.q;
    }
}

StagedRecord stagedRecord(int r)
{
    StagedRecord out;
    storePreamp(out.left[0], intMatrix_global_status[r], intMatrix_global_gain[r]);
    storePreamp(out.right[0], intMatrix_global_statusR[r], intMatrix_global_gainR[r]);
    for (int b = 0; b < kStagedBands; ++b) {
        storeBand(out.left[b + 1], intMatrix_status[r][b], intMatrix_type[r][b],
            static_cast<int32_t>(intMatrix_F[r][b]), intMatrix[r][b],
            static_cast<int32_t>(intMatrix_Q[r][b]), 10.0);
        storeBand(out.right[b + 1], intMatrix_statusR[r][b], intMatrix_typeR[r][b],
            static_cast<int32_t>(intMatrix_FR[r][b]), intMatrix_R[r][b],
            static_cast<int32_t>(intMatrix_QR[r][b]), 10.0);
    }
    return out;
}

// ---- Records the program sends ----

std::array<int32_t, kOneSetRecordWords> eq_signle_config_u {};
std::array<int32_t, kLeftRightRecordWords> eq_signle_config_u2 {};

namespace {

constexpr int kNameWords = 4;

// Held to the editor's ranges: a value outside them (or not a number, from a
// damaged file) would wrap the gain byte or overflow the conversion.
double held(double v, double lo, double hi)
{
    // A NaN or infinite value becomes 0 clamped into the range, which is the bound nearest 0 when
    // the range excludes 0.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : std::clamp(0.0, lo, hi);
}

// Replaces one byte and keeps the other three: offset 6 clears bits 16-23 of word 1 and writes the
// value there.
void setByte(int32_t* words, int offset, uint8_t value)
{
    auto word = static_cast<uint32_t>(words[offset / 4]);
    const int shift = 8 * (offset % 4);
    word = (word & ~(0xFFu << shift)) | uint32_t(value) << shift;
    words[offset / 4] = static_cast<int32_t>(word);
}

void setInt32(int32_t* words, int offset, int32_t value)
{
    // Writes the low byte first, the order in which recordInt32 reads.
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        setByte(words, offset + i, static_cast<uint8_t>(v >> (8 * i)));
}

void packName(int32_t* words, const QString& name, int maxBytes)
{
    // The name is cut to maxBytes at a character boundary, then zero-filled up to 16 bytes, so a
    // shorter name clears what a longer one left; nothing past byte 16 is written, whatever
    // maxBytes is.
    const QByteArray bytes = recordNameBytes(name, maxBytes);
    for (int i = 0; i < kNameBytes; ++i)
        setByte(words, i, i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0);
}

// Status byte, three spare bytes, then the preamp word.
void packPreamp(int32_t* words, int offset, const EQ_data& preamp)
{
    // The gain is held to the band limit and truncated toward zero in tenths: -2.55 dB gives -25.
    // The status goes in as a whole 32-bit word, which also zeroes the three spare bytes.
    const double tenths = std::trunc(held(preamp.gain, -kBandGainLimitDb, kBandGainLimitDb) * 10.0);
    setInt32(words, offset, preamp.status);
    setInt32(
        words, offset + 4, static_cast<int32_t>(value_deal::Get_Modulus(static_cast<int>(tenths))));
}

// Band blocks for bands 1-11: all eleven, whatever their status.
void packBands(int32_t* words, int offset, const EQ_config_data& preset, int factor)
{
    // Bands come from eq[1] to eq[11]; the gain is truncated toward zero after scaling, so at
    // factor 2 a 3.7 dB gain stores 7 and a -1.5 dB gain stores -3, written as byte 253; a Q of
    // 0.707 stores 7070.
    for (int n = 0; n < 11; ++n) {
        const EQ_data& b = *preset.eq[n + 1];
        const int at = offset + n * kBandBytes;
        const double gain = std::trunc(held(b.gain, -kBandGainLimitDb, kBandGainLimitDb) * factor);
        setByte(words, at, b.status);
        setByte(words, at + 1, static_cast<uint8_t>(b.type));
        setByte(words, at + 2, static_cast<uint8_t>(static_cast<int8_t>(gain)));
        setByte(words, at + 3, 0);
        setInt32(words, at + 4, std::clamp(b.center_frequency, kBandMinHz, kBandMaxHz));
        setInt32(words, at + 8,
            static_cast<int32_t>(std::trunc(held(b.Q, kBandMinQ, kBandMaxQ) * 10000.0)));
    }
}

FrameList recordFrames(FrameList frames, uint32_t cmd, const int32_t* words, int count, int total)
{
    for (int k = 0; k < count; ++k)
        frames.push_back(
            makeFrame(cmd, words[k], static_cast<uint8_t>(total), static_cast<uint8_t>(k)));
    return frames;
}

FrameList opening(uint32_t cmd, int slot) { return { makeFrame(cmd, slot) }; }

} // namespace

RecordLayout recordLayoutOf(const QString& tag)
{
    // Any other tag gives None, for which no record is packed.
    if (tag == QLatin1String("QAZWS"))
        return RecordLayout::OneSet;
    if (tag == QLatin1String("ABCD"))
        return RecordLayout::LeftRight;
    return RecordLayout::None;
}

int recordWordCount(RecordLayout layout)
{
    switch (layout) {
    case RecordLayout::OneSet:
        return kOneSetRecordWords;
    case RecordLayout::LeftRight:
        return kLeftRightRecordWords;
    case RecordLayout::None:
        break;
    }
    return 0;
}

int bandGainFactor(RecordBuilder builder, RecordLayout layout, bool gainFlag)
{
    // A stored one-set record always uses half-dB steps; every other case follows the gain flag
    // through gainStepsPerDb.
    if (builder == RecordBuilder::Store && layout == RecordLayout::OneSet)
        return kHalfDbGainSteps;
    return gainStepsPerDb(gainFlag);
}

QByteArray recordNameBytes(const QString& name, int maxBytes)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // Back up over continuation bytes to the start of the character cut.
    qsizetype cut = maxBytes;
    // At a limit of 16, a name of six three-byte characters (18 bytes) has a continuation byte at
    // index 16, so the cut backs up to 15 and keeps five whole characters.
    while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

std::vector<int32_t> packDeviceRecord(RecordLayout layout, RecordBuilder builder,
    const QString& name, const EQ_config_data& left, const EQ_config_data& right, bool gainFlag)
{
    // An unknown layout yields an empty vector, and no words are written.
    const int count = recordWordCount(layout);
    if (count == 0)
        return {};
    std::vector<int32_t> words(count, 0);
    const int factor = bandGainFactor(builder, layout, gainFlag);
    packName(
        words.data(), name, builder == RecordBuilder::Store ? kStoreNameBytes : kSaveNameBytes);
    // The left set's preamp sits at 16 in both layouts; a left/right record adds the right preamp
    // at 24 and both channels' band blocks.
    packPreamp(words.data(), 16, *left.eq[0]);
    if (layout == RecordLayout::OneSet) {
        packBands(words.data(), kOneSetBands, left, factor);
    } else {
        packPreamp(words.data(), 24, *right.eq[0]);
        packBands(words.data(), kLeftBands, left, factor);
        packBands(words.data(), kRightBands, right, factor);
    }
    return words;
}

// Writes the 16 name bytes, that is the first four words, under the store builder's byte limit.
void packRecordName(int32_t* words, const QString& name) { packName(words, name, kStoreNameBytes); }

FrameList storeRecordFrames(const std::vector<int32_t>& words)
{
    const int n = static_cast<int>(words.size());
    // No opening frame goes out, and count and total are both the vector's size.
    return recordFrames({}, command::kStoreWord, words.data(), n, n);
}

FrameList saveSlotFrames(int slot, const std::vector<int32_t>& words)
{
    const int n = static_cast<int>(words.size());
    // The opening frame carries the slot, and every record word follows it.
    return recordFrames(opening(command::kSaveOpen, slot), command::kSaveWord, words.data(), n, n);
}

FrameList renameSlotFrames(int slot, RecordLayout layout, const int32_t* nameWords)
{
    // Sends only the four name words but announces the full record's word count as the total; with
    // no layout only the opening frame goes out, and otherwise nameWords must hold at least four
    // words.
    const int total = recordWordCount(layout);
    if (total == 0)
        return opening(command::kRenameOpen, slot);
    return recordFrames(
        opening(command::kRenameOpen, slot), command::kRenameWord, nameWords, kNameWords, total);
}
