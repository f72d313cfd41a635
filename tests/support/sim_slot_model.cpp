/*
 * Keeps a device's preset table, turns it into the report burst a connection streams, and folds
 * the frames the program writes back into that table. encodeOneSet and encodeLeftRight pack
 * records into 32-bit words, and decodeRecord reads them back from collected words. Gains are held
 * in tenths of a dB and converted by the step unit that the EQ state code and the sheet's flags
 * select. Every change to the sheet and to the collected words happens under m_tableMutex. onOpen
 * rebuilds the burst from the table, so each new connection lists what earlier writes stored, and
 * the sheet builders at the end give the fixed devices the tests use.
 */
#include "sim_slot_model.h"

#include <algorithm>

namespace sim {

namespace {

// Word counts follow the layout the encoders write. One set is four name words (the 16 bytes
// nameAt reads), two preamp words and eleven bands of three words: 4 + 2 + 33 = 39. Left/right
// carries four preamp words and both channels' bands: 4 + 4 + 66 = 74, padded with zeros to 78.
constexpr int kOneSetWords = 39;
constexpr int kLeftRightWords = 74;
constexpr int kLeftRightMessage = 78;
// The one-set user stream holds five 39-word records (195 words) plus the user count, zero-padded
// to 201; the factory stream holds five records padded to 199.
constexpr int kOneSetStreamWords = 201;
constexpr int kFactoryStreamWords = 199;
constexpr int kStreamRecords = 5;

// Bytes are taken from the low end of each word first: offset 5 is bits 8 to 15 of word 1.
uint8_t byteAt(const std::vector<int32_t>& w, int offset)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(w[offset / 4]) >> (8 * (offset % 4)));
}

// Assembles four consecutive bytes least significant first, so the offset need not fall on a word
// boundary.
int32_t int32At(const std::vector<int32_t>& w, int offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(byteAt(w, offset + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

// Reads up to 16 bytes from the start of the words and stops at the first zero byte; a 16-byte
// name has no terminator.
std::string nameAt(const std::vector<int32_t>& w)
{
    std::string name;
    for (int i = 0; i < 16 && byteAt(w, i) != 0; ++i)
        name.push_back(static_cast<char>(byteAt(w, i)));
    return name;
}

// Offsets are in bytes. A band takes 12 bytes: status, type and a signed gain step in its first
// three bytes, then frequency and q as whole words. The step times tenthsPerStep gives the stored
// gain, so -6 steps read in 5 gives -30 tenths.
SlotChannel channelAt(const std::vector<int32_t>& w, int preampAt, int bandsAt, int tenthsPerStep)
{
    SlotChannel c;
    c.preampStatus = byteAt(w, preampAt);
    c.preampWord = int32At(w, preampAt + 4);
    for (int n = 0; n < 11; ++n) {
        const int at = bandsAt + 12 * n;
        c.bands[n] = { byteAt(w, at), static_cast<int8_t>(byteAt(w, at + 1)),
            static_cast<int8_t>(byteAt(w, at + 2)) * tenthsPerStep, int32At(w, at + 4),
            int32At(w, at + 8) };
    }
    return c;
}

// Reverses channelAt's band layout. Gains go back to steps by integer division, which truncates
// toward zero when the tenths are not a multiple of the step.
void appendChannelBands(std::vector<int32_t>& w, const SlotChannel& c, int tenthsPerStep)
{
    for (const SlotBand& b : c.bands) {
        w.push_back(bandWord(b.status, b.type, static_cast<int8_t>(b.gainTenths / tenthsPerStep)));
        w.push_back(b.frequency);
        w.push_back(b.q);
    }
}

void append(std::vector<Report>& out, const std::vector<Report>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace

// Turns a band given in steps into tenths: gain 12 read in 5 becomes 60 tenths.
SlotBand slotBand(const Band& b, int tenthsPerStep)
{
    return { b.status, b.type, b.gain * tenthsPerStep, b.frequency, b.q };
}

// Only the preamp and band 1 are set; the right channel is a copy of the left, so a one-set device
// sees a single channel.
SlotRecord slotRecord(
    const std::string& name, uint8_t preampStatus, int32_t preampWord, const SlotBand& band1)
{
    SlotRecord r;
    r.name = name;
    r.left.preampStatus = preampStatus;
    r.left.preampWord = preampWord;
    r.left.bands[0] = band1;
    r.right = r.left;
    return r;
}

// Lays out the name, the preamp status, the preamp word and the left channel's bands only; the
// right channel is not written.
std::vector<int32_t> encodeOneSet(const SlotRecord& r, int tenthsPerStep)
{
    std::vector<int32_t> w = nameWords(r.name);
    w.push_back(r.left.preampStatus);
    w.push_back(r.left.preampWord);
    appendChannelBands(w, r.left, tenthsPerStep);
    return w;
}

// Both preamp pairs come before both band blocks, matching the offsets decodeRecord reads: right
// preamp at byte 24, left bands at byte 32, right bands at byte 164.
std::vector<int32_t> encodeLeftRight(const SlotRecord& r, int tenthsPerStep)
{
    std::vector<int32_t> w = nameWords(r.name);
    w.insert(w.end(),
        { r.left.preampStatus, r.left.preampWord, r.right.preampStatus, r.right.preampWord });
    appendChannelBands(w, r.left, tenthsPerStep);
    appendChannelBands(w, r.right, tenthsPerStep);
    // Pads the 74 record words with four zeros to the 78-word message length.
    w.insert(w.end(), kLeftRightMessage - kLeftRightWords, 0);
    return w;
}

// The base starts with an empty burst and is given the real one at once; no other thread can reach
// the model yet, so the table lock is not taken.
SlotModel::SlotModel(ModelSheet sheet)
    : ScriptedModel({})
    , m_sheet(std::move(sheet))
{
    setBurst(burstLocked());
}

// State codes from 128 up carry two channels.
bool SlotModel::leftRight() const { return m_sheet.eqCode >= 128; }

// Codes from 192 up and the sheet's tenthsAfterListing flag both give 0.1 dB steps; everything
// else gives 0.5 dB. The flag gives 1 whatever the code is.
int SlotModel::incomingTenthsPerStep() const
{
    return m_sheet.tenthsAfterListing || m_sheet.eqCode >= 192 ? 1 : 5;
}

// The caller holds m_tableMutex, or the object is still being constructed.
std::vector<Report> SlotModel::burstLocked() const
{
    const ModelSheet& s = m_sheet;
    const int users = static_cast<int>(s.user.size());
    // An out-of-range active slot is reported as -1: activeSlot 3 with two user records lists -1.
    const int active = s.activeSlot >= 0 && s.activeSlot < users ? s.activeSlot : -1;
    std::vector<Report> out { makeReport(0x1101, 1), makeReport(0x1201, s.hardware),
        makeReport(0x1202, s.firmware), makeReport(0x1203, static_cast<int32_t>(s.identity)),
        makeReport(0x1204, s.eqCode), makeReport(0x1114, 0), makeReport(0x1107, s.rate),
        makeReport(0x1116, s.autoMute) };
    if (s.reportsActiveSlot)
        out.push_back(makeReport(0x1206, active));
    if (s.mask)
        out.push_back(makeReport(0x1112, *s.mask));
    // Left/right devices send one header report carrying the record count, then one stream per
    // record.
    if (leftRight()) {
        // The stream carries gains in the unit of the state code.
        const int step = s.eqCode >= 192 ? 1 : 5;
        out.push_back(makeReport(0x1106, users, 2, 0));
        for (const SlotRecord& r : s.user)
            append(out, wordStream(0x1106, encodeLeftRight(r, step)));
    } else {
        // One-set devices always stream five record places, filling unused ones with empty
        // defaults, with gains in 0.5 dB steps; user records past the fifth are not streamed.
        std::vector<int32_t> words;
        for (int k = 0; k < kStreamRecords; ++k) {
            const auto record = encodeOneSet(k < users ? s.user[k] : SlotRecord {}, 5);
            words.insert(words.end(), record.begin(), record.end());
        }
        words.push_back(users);
        words.resize(kOneSetStreamWords, 0);
        append(out, wordStream(0x1106, words));
    }
    // A sheet without factory records sends no 0x1113 stream at all.
    if (!s.factory.empty()) {
        std::vector<int32_t> words;
        for (const SlotRecord& r : s.factory) {
            const auto record = encodeOneSet(r, 5);
            words.insert(words.end(), record.begin(), record.end());
        }
        words.resize(kFactoryStreamWords, 0);
        append(out, wordStream(0x1113, words));
    }
    if (s.listsAtIdentity)
        out.push_back(makeReport(0x1203, static_cast<int32_t>(s.identity)));
    // Trailer reports go last, after any repeated identity.
    append(out, s.trailer);
    return out;
}

std::vector<Report> SlotModel::nextBurst() const
{
    // Public entry that takes the lock burstLocked expects.
    std::lock_guard lock(m_tableMutex);
    return burstLocked();
}

void SlotModel::onOpen(Engine& engine)
{
    {
        std::lock_guard lock(m_tableMutex);
        // Drops any half-received record so that frames of the new connection start fresh. The
        // burst is rebuilt from the table so this connection lists what earlier writes changed,
        // and the table lock is released before the base class runs.
        m_words.clear();
        m_recordCommand = 0;
        m_pendingSlot = -1;
        setBurst(burstLocked());
    }
    ScriptedModel::onOpen(engine);
}

std::vector<SlotRecord> SlotModel::userSlots() const
{
    std::lock_guard lock(m_tableMutex);
    return m_sheet.user;
}

int SlotModel::activeSlot() const
{
    std::lock_guard lock(m_tableMutex);
    return m_sheet.activeSlot;
}

int32_t SlotModel::mask() const
{
    std::lock_guard lock(m_tableMutex);
    return m_sheet.mask.value_or(0);
}

// The word count alone picks the layout. Exactly 39 words is one set, with the right channel
// copied from the left; any other count is read at the left/right offsets.
SlotRecord SlotModel::decodeRecord(const std::vector<int32_t>& w, int tenthsPerStep) const
{
    SlotRecord r;
    r.name = nameAt(w);
    if (w.size() == size_t(kOneSetWords)) {
        r.left = channelAt(w, 16, 24, tenthsPerStep);
        r.right = r.left;
    } else {
        r.left = channelAt(w, 16, 32, tenthsPerStep);
        r.right = channelAt(w, 24, 164, tenthsPerStep);
    }
    return r;
}

// 0x110B, 0x1110 and 0x110D words: collected by index, applied at the last.
void SlotModel::applyRecordFrame(const Frame& f)
{
    // A change of command or an index of 0 restarts collection. A rename always takes four words
    // (16 name bytes); the other commands take the count the frame announces.
    if (f.command != m_recordCommand || f.current == 0) {
        m_recordCommand = f.command;
        m_words.assign(f.command == 0x110D ? 4 : f.total, 0);
    }
    // Indexes past the announced count are dropped.
    if (f.current >= m_words.size())
        return;
    m_words[f.current] = f.data;
    // Nothing is applied until the frame with the last index arrives; words never received stay
    // zero.
    if (f.current + 1u != m_words.size())
        return;
    std::vector<SlotRecord>& user = m_sheet.user;
    // A slot selected by 0x110F or 0x110C counts only while it names an existing user record.
    const bool slotHeld = m_pendingSlot >= 0 && m_pendingSlot < static_cast<int>(user.size());
    if (f.command == 0x110D) {
        if (slotHeld)
            user[m_pendingSlot].name = nameAt(m_words);
        return;
    }
    // Stores and overwrites apply only when the collected count matches the current layout: 39
    // words for one set, 74 for left/right.
    const bool whole = m_words.size() == size_t(leftRight() ? kLeftRightWords : kOneSetWords);
    if (!whole)
        return;
    // A one-set store carries 0.5 dB steps; everything else the device's unit.
    const bool oneSetStore = f.command == 0x110B && !leftRight();
    // With code 129 and no tenthsAfterListing, a 0x1110 record reads gains in 5; with code 193 it
    // reads them in 1; a one-set 0x110B always reads in 5.
    const SlotRecord record = decodeRecord(m_words, oneSetStore ? 5 : incomingTenthsPerStep());
    // A store beyond capacity is ignored, so a full table keeps its records unchanged.
    if (f.command == 0x110B && static_cast<int>(user.size()) < m_sheet.capacity)
        user.push_back(record);
    else if (f.command == 0x1110 && slotHeld)
        user[m_pendingSlot] = record;
}

void SlotModel::applyBandFrame(const Frame& f)
{
    std::vector<SlotRecord>& user = m_sheet.user;
    // Band frames edit only the active stored record.
    const int slot = m_sheet.activeSlot;
    if (slot < 0 || slot >= static_cast<int>(user.size()))
        return; // no stored slot is active: only the working set changes
    SlotRecord& r = user[slot];
    // The high byte picks the group and the low byte the item. For example, 0x9308 is group 0x93
    // (band 2) and item 8 (right channel, 8 - 5 = 3, gain).
    const uint32_t group = f.command >> 8;
    const uint32_t item = f.command & 0xFF;
    // Group 0x9C holds the preamps. Items up to 2 address the left channel and higher ones the
    // right; items 1 and 3 set the preamp word, and any other item sets the status.
    if (group == 0x9C) {
        SlotChannel& c = item <= 2 ? r.left : r.right;
        if (!leftRight() && item > 2)
            return;
        if (item == 1 || item == 3)
            c.preampWord = f.data;
        else
            c.preampStatus = static_cast<uint8_t>(f.data);
        return;
    }
    // Groups 0x91 to 0x9B map to the eleven bands. Items 1 to 5 are the left channel and 6 to 10
    // the right; one-set devices ignore the right.
    if (group < 0x91 || group > 0x9B || item < 1 || item > 10)
        return;
    const bool right = item > 5;
    if (right && !leftRight())
        return;
    SlotBand& b = (right ? r.right : r.left).bands[group - 0x91];
    switch (right ? item - 5 : item) {
    case 1:
        b.type = static_cast<int8_t>(f.data);
        break;
    case 2:
        b.frequency = f.data;
        break;
    case 3:
        // Gain frames arrive in steps of the current unit and are stored in tenths.
        b.gainTenths = f.data * incomingTenthsPerStep();
        break;
    case 4:
        b.q = f.data;
        break;
    case 5:
        b.status = static_cast<uint8_t>(f.data);
        break;
    default:
        break;
    }
}

void SlotModel::switchSlot(Engine& engine, int slot)
{
    {
        std::lock_guard lock(m_tableMutex);
        m_sheet.activeSlot = slot;
    }
    engine.queueFrame(0x1206, slot);
}

void SlotModel::switchEqState(Engine& engine, int32_t code)
{
    {
        std::lock_guard lock(m_tableMutex);
        m_sheet.eqCode = code;
    }
    engine.queueFrame(0x1204, code);
}

void SlotModel::onWrite(Engine& engine, const Frame& frame)
{
    // The switch answer is queued only after the table lock is released, with the new slot already
    // stored.
    bool answerSwitch = false;
    {
        std::lock_guard lock(m_tableMutex);
        std::vector<SlotRecord>& user = m_sheet.user;
        switch (frame.command) {
        case 0x110E:
            // 0x110E and 0x1119 both set the active slot; only 0x110E may be answered, and only
            // for a slot of 0 or more.
            m_sheet.activeSlot = frame.data;
            answerSwitch = m_sheet.answersSlotSwitch && frame.data >= 0;
            break;
        case 0x1119:
            m_sheet.activeSlot = frame.data;
            break;
        case 0x110F:
        case 0x110C:
            m_pendingSlot = frame.data;
            break;
        case 0x110A:
            // Deletes only an existing record; later records move down one index, so the slot
            // numbers after it shift.
            if (frame.data >= 0 && frame.data < static_cast<int>(user.size()))
                user.erase(user.begin() + frame.data);
            break;
        case 0x1112:
            m_sheet.mask = frame.data;
            break;
        case 0x1116:
            m_sheet.autoMute = frame.data;
            break;
        case 0x110B:
        case 0x1110:
        case 0x110D:
            applyRecordFrame(frame);
            break;
        default:
            // Other commands whose top four bits are 9 are band or preamp frames, except 0x9D01
            // and 0x9E01.
            if ((frame.command >> 12) == 0x9 && frame.command != 0x9D01 && frame.command != 0x9E01)
                applyBandFrame(frame);
            break;
        }
    }
    if (answerSwitch)
        engine.queueFrame(0x1206, frame.data);
    // The base class sees every frame, including those handled above.
    ScriptedModel::onWrite(engine, frame);
}

// ---- Model sheets ----

ModelSheet modelASheet()
{
    // One set (default code 1). Rock's first band is -6 steps of 0.5 dB, stored as -30 tenths.
    ModelSheet s;
    s.identity = kModelAIdentity;
    s.user = { slotRecord("Rock", 1, 47396876, slotBand({ 1, 1, -6, 1000, 7070 }, 5)),
        slotRecord("Pop", 1, kUnityPreamp, SlotBand {}) };
    s.listsAtIdentity = false;
    return s;
}

namespace {
std::vector<SlotRecord> liveAndVocal()
{
    // Gains here are read in 0.1 dB steps, matching code 193, so -30 is -3 dB. Live's right
    // channel has its own first band and no preamp word, while Vocal keeps both channels equal.
    SlotRecord live = slotRecord("Live", 1, kUnityPreamp, slotBand({ 1, 1, -30, 1000, 7070 }, 1));
    live.right.preampWord = kNoPreampWord;
    live.right.bands[0] = slotBand({ 1, 4, 60, 100, 7070 }, 1);
    SlotRecord vocal = slotRecord("Vocal", 0, kUnityPreamp, slotBand({ 1, 1, 20, 3000, 10000 }, 1));
    return { live, vocal };
}

// Five presets fill the factory stream exactly (five 39-word records), with gains in 0.5 dB steps.
std::vector<SlotRecord> factoryRecords()
{
    const struct
    {
        const char* name;
        Band band1;
    } presets[] = {
        { "Bass 1", { 1, 4, 12, 100, 7070 } },
        { "Bass 2", { 1, 4, 18, 80, 7070 } },
        { "Airy", { 1, 5, 8, 10000, 7070 } },
        { "Warm", { 1, 1, 6, 250, 10000 } },
        { "Dynamic", { 1, 1, -4, 1000, 14100 } },
    };
    std::vector<SlotRecord> out;
    for (const auto& p : presets)
        out.push_back(slotRecord(p.name, 1, kNoPreampWord, slotBand(p.band1, 5)));
    return out;
}

// Code 193: left/right, with 0.1 dB steps both in the stream and in incoming band frames.
ModelSheet leftRightSheet(uint32_t identity)
{
    ModelSheet s;
    s.identity = identity;
    s.hardware = 0x200;
    s.firmware = 0x110;
    s.eqCode = 193;
    s.rate = 96000;
    s.autoMute = 1;
    s.mask = 1;
    s.user = liveAndVocal();
    s.factory = factoryRecords();
    return s;
}
} // namespace

ModelSheet modelBSheet()
{
    ModelSheet s = leftRightSheet(kModelBIdentity);
    // Repeats the state code after everything else.
    s.trailer = { makeReport(0x1204, 193) };
    return s;
}

ModelSheet modelCSheet()
{
    ModelSheet s = leftRightSheet(kModelCIdentity);
    // Sends no identity repeat after its streams; instead the trailer gives the identity and then
    // 0x1101.
    s.listsAtIdentity = false;
    s.trailer
        = { makeReport(0x1203, static_cast<int32_t>(kModelCIdentity)), makeReport(0x1101, 1) };
    return s;
}

// Code 129 with tenthsAfterListing streams 0.5 dB steps but takes 0.1 dB frames. It has three
// records at capacity 3, so a store is ignored.
ModelSheet mirel1Sheet()
{
    ModelSheet s;
    s.identity = 0x51565460;
    s.hardware = 0x100;
    s.firmware = 0x120;
    s.eqCode = 129;
    s.mask = 0;
    s.capacity = 3;
    s.tenthsAfterListing = true;
    s.user = { slotRecord("Flat", 1, kUnityPreamp, SlotBand {}),
        slotRecord("Bright", 1, kUnityPreamp, slotBand({ 1, 5, 4, 8000, 7070 }, 5)),
        slotRecord("Deep", 1, kUnityPreamp, slotBand({ 1, 4, 6, 60, 7070 }, 5)) };
    return s;
}

// Five records at the default capacity of 5 fill every one-set stream place, so a store is
// ignored.
ModelSheet fiveSlotSheet()
{
    ModelSheet s;
    s.identity = 0x6E217330;
    s.firmware = 0x100;
    s.eqCode = 1;
    s.user = { slotRecord("Rock", 1, kUnityPreamp, slotBand({ 1, 1, -6, 1000, 7070 }, 5)),
        slotRecord("Pop", 1, kUnityPreamp, SlotBand {}),
        slotRecord("Jazz", 1, kUnityPreamp, slotBand({ 1, 1, 4, 2000, 14100 }, 5)),
        slotRecord("Club", 1, kUnityPreamp, slotBand({ 1, 4, 8, 80, 7070 }, 5)),
        slotRecord("Talk", 1, kUnityPreamp, slotBand({ 1, 3, 0, 120, 7070 }, 5)) };
    s.factory = factoryRecords();
    return s;
}

// Code 129, left/right. Record k (from 1) gets k steps of 0.5 dB, so Slot3 holds 15 tenths, and a
// store is accepted while fewer than ten records are listed.
ModelSheet tenSlotSheet(int used)
{
    ModelSheet s;
    s.identity = kModelBIdentity;
    s.hardware = 0x200;
    s.firmware = 0x120;
    s.eqCode = 129;
    s.rate = 48000;
    s.mask = 0;
    s.capacity = 10;
    for (int k = 0; k < used; ++k)
        s.user.push_back(slotRecord("Slot" + std::to_string(k + 1), 1, kUnityPreamp,
            slotBand({ 1, 1, static_cast<int8_t>(k + 1), 1000, 7070 }, 5)));
    return s;
}

} // namespace sim
