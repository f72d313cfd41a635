/*
 * Mirrors the left and right preset files in two forms each. One is a list of JSON objects that
 * the file is rewritten from. The other is a table of records, each with twelve bands (entry 0 the
 * preamp, 1 to 11 the filters), that the program reads. Every operation is written once over a
 * `Channel`, and the public functions choose the left or right one. Initialisation must run first:
 * it allocates the records, fills them with startup values and points the edited filter sets at
 * the startup sets. Each file is then loaded, or created with a single "Default" preset. Band
 * values are stored as space-separated texts and pass through the held rules when read back.
 */
#include "store/presets.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "store/file_io.h"
#include "store/json_list.h"
#include "store/number_text.h"
#include "store/paths.h"
#include "store/shared_state.h"

// Slots stay null until `initChannelRecords` allocates them. After that they are only refilled,
// never freed or replaced.
EQ_config_data* CB_data[kLocalPresetCapacity];
EQ_config_data* CB_data_R[kLocalPresetCapacity];
// These count the rows filled by the last table read. Rows past the count keep whatever values
// they held before.
int32_t config_count = 0;
int32_t config_count_R = 0;
EQ_config_data* Device_CB_data[kDevicePresetSlots];
EQ_config_data* Device_CB_data_R[kDevicePresetSlots];
QList<QJsonObject> config_jsonDataList;
QList<QJsonObject> config_jsonDataList_R;

Config_Deal::Config_Deal() = default;
config_deal_R::config_deal_R() = default;

namespace {

// Everything that differs between the left (or linked) and the right file;
// each operation is written once and run on one of these.
struct Channel
{
    const char* relativePath;
    QList<QJsonObject>& list;
    EQ_config_data** table;
    int32_t& count;
    EQ_data** set; // the filter set being edited
    EQ_data* startupSet;
    bool left; // the left side logs more and saves the preamp gain as "%.1f"
};

// These are the sets the edited filter pointers start on before any preset is selected.
EQ_data startupLeft[12];
EQ_data startupRight[12];

Channel leftChannel()
{
    return { "Workspace_Config/EQ_config.QVconfig", config_jsonDataList, CB_data, config_count, EQ,
        startupLeft, true };
}

Channel rightChannel()
{
    return { "Workspace_Config/EQ_config_R.QVconfig", config_jsonDataList_R, CB_data_R,
        config_count_R, EQ_R, startupRight, false };
}

QString pathOf(const Channel& ch) { return appFilePath(QLatin1String(ch.relativePath)); }

// Every call points the edited set back at the startup values and resets every record's index,
// name and bands. A second call therefore wipes a loaded table, although the record pointers
// themselves stay the same.
void initChannelRecords(const Channel& ch)
{
    EQ_data* startup[12];
    for (int k = 0; k < 12; ++k) {
        startup[k] = &ch.startupSet[k];
        ch.set[k] = startup[k];
    }
    setStartupBandValues(startup);
    // Records are made once and reused: the filter sets may point into them.
    for (int n = 0; n < kLocalPresetCapacity; ++n) {
        EQ_config_data*& rec = ch.table[n];
        if (!rec) {
            rec = new EQ_config_data;
            for (auto& band : rec->eq)
                band = new EQ_data;
        }
        rec->index = 0;
        rec->config_name.clear();
        setStartupBandValues(rec->eq);
    }
}

void ensureRecords(const Channel& ch)
{
    // All records are allocated together, so one null first slot means no record exists yet.
    if (!ch.table[0])
        initChannelRecords(ch);
}

// Every field goes through the rule of its field (dsp/band.h), the one a
// typed value follows: a value in range is kept as written, so a file the
// program wrote reads back unchanged; one out of range is held or takes the
// default. A field that is missing, no whole number (integer fields) or no
// finite number (nan, inf, 1e999) is read as the field's default.
long long integerField(QStringView text, long long missing)
{
    bool ok = false;
    // Base 10 only. Text such as "12.5" or an empty field fails and yields `missing`.
    const long long v = text.toLongLong(&ok, 10);
    return ok ? v : missing;
}

double realField(QStringView text, double missing) { return finiteNumber(text).value_or(missing); }

// With `oneDecimal`, status 1 and gain -3.5 give "1 -3.5". Without it, the gain is formatted by
// `gText`.
QString preampText(const EQ_data& b, bool oneDecimal)
{
    return QString::number(int(b.status)) + QLatin1Char(' ')
        + (oneDecimal ? QString::number(b.gain, 'f', 1) : gText(b.gain));
}

QString bandText(const EQ_data& b)
{
    // The five fields are written in the same order `readBand` reads them: status, type,
    // frequency, gain, Q.
    return QStringList { QString::number(int(b.status)), QString::number(b.type),
        QString::number(b.center_frequency), gText(b.gain), gText(b.Q) }
        .join(QLatin1Char(' '));
}

const QString& bandKey(int k)
{
    // The keys are built once. `k` must lie in 0 to 11, and only 1 to 11 are used for bands.
    static const QList<QString> keys = [] {
        QList<QString> list;
        for (int n = 0; n < 12; ++n)
            list.append(QStringLiteral("eq_") + QString::number(n));
        return list;
    }();
    return keys.at(k);
}

void readPreamp(const QString& text, EQ_data& b)
{
    const QStringView all(text);
    // "1 -3.5" gives status 1 and gain -3.5. With no blank, both fields are parsed from the whole
    // text.
    const qsizetype blank = all.indexOf(QLatin1Char(' '));
    const QStringView status = blank < 0 ? all : all.left(blank);
    const QStringView gain = blank < 0 ? all : all.mid(blank + 1);
    const EQ_data defaults;
    b.status = heldStatus(integerField(status, defaults.status));
    b.gain = heldGain(realField(gain, defaults.gain));
}

void readBand(const QString& text, EQ_data& b)
{
    // Empty parts are kept so fields stay in their positions. In "1  1000 -2 0.7", field 1 is
    // empty and the type falls back to its default. Missing trailing fields also take their
    // defaults.
    const QList<QStringView> f = QStringView(text).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QStringView(); };
    const EQ_data defaults;
    b.status = heldStatus(integerField(field(0), defaults.status));
    b.type = heldType(integerField(field(1), defaults.type));
    b.center_frequency = heldFrequency(integerField(field(2), defaults.center_frequency));
    b.gain = heldGain(realField(field(3), defaults.gain));
    b.Q = heldQ(realField(field(4), defaults.Q));
}

void readTable(const Channel& ch, const QList<QJsonObject>& objects)
{
    ensureRecords(ch);
    ch.count = 0;
    // `objects` holds at most `kLocalPresetCapacity` entries when it comes from `tableObjects`,
    // which keeps `ch.count` inside the table. A row's index comes from the object's "index"
    // member, not from its position.
    for (const QJsonObject& obj : objects) {
        EQ_config_data& rec = *ch.table[ch.count];
        rec.index = obj.value(QLatin1String("index")).toInt(0);
        rec.config_name = obj.value(QLatin1String("config_name")).toString();
        readPreamp(obj.value(QLatin1String("eq_gain")).toString(), *rec.eq[0]);
        for (int k = 1; k < 12; ++k)
            readBand(obj.value(bandKey(k)).toString(), *rec.eq[k]);
        qDebug() << "config_index:" << rec.index << rec.config_name << preampText(*rec.eq[0], false)
                 << bandText(*rec.eq[1]);
        ++ch.count;
        qDebug() << "config_count:" << ch.count;
    }
}

void readTable(const Channel& ch, const QByteArray& data)
{
    readTable(ch, store::tableObjects(data, kLocalPresetCapacity));
}

store::MirroredList mirrored(const Channel& ch)
{
    // The lambda copies the `Channel`. Its members refer to the file-scope globals, so the copy
    // stays valid after this function returns.
    return { pathOf(ch), ch.list, [ch](const QByteArray& data) { readTable(ch, data); },
        kLocalPresetCapacity };
}

QByteArray generate(const Channel& ch) { return store::indentedArray(ch.list); }

void appendPreset(const Channel& ch, int index, const QString& name)
{
    // The values come from the filter set currently being edited. A default band stands in for any
    // entry that is still null. The object is only appended to the list; nothing is written to
    // disk here.
    EQ_data fallback; // only when no set is in place yet
    const auto band = [&](int k) -> const EQ_data& { return ch.set[k] ? *ch.set[k] : fallback; };
    QJsonObject obj;
    obj.insert(QLatin1String("index"), index);
    obj.insert(QLatin1String("config_name"), name);
    obj.insert(QLatin1String("eq_gain"), preampText(band(0), false));
    for (int k = 1; k < 12; ++k)
        obj.insert(bandKey(k), bandText(band(k)));
    if (ch.left)
        qDebug() << "write" << name;
    ch.list.append(obj);
}

// First start, or a file that cannot be opened: the one "Default" preset.
void startWithDefault(const Channel& ch, bool writeToDisk)
{
    // Without `writeToDisk`, the table is built from the generated bytes and the existing file is
    // left untouched. If writing fails, `readBack` reads whatever file is on disk, or the bytes
    // when none can be opened.
    ch.list.clear();
    appendPreset(ch, 0, QStringLiteral("Default"));
    const QByteArray bytes = generate(ch);
    if (writeToDisk && !store::writeFile(pathOf(ch), bytes, store::kOpenAttempts))
        qDebug() << "cannot create" << pathOf(ch);
    if (writeToDisk)
        store::readBack(mirrored(ch), bytes);
    else
        readTable(ch, bytes);
}

void loadExisting(const Channel& ch)
{
    const QString path = pathOf(ch);
    QByteArray data;
    if (!store::readFile(path, &data, store::kOpenAttempts)) {
        qDebug() << "cannot open" << path << "- using the default preset";
        store::keepBadCopyBeforeNextWrite(path);
        startWithDefault(ch, false);
        return;
    }
    // One parse serves the table and the list.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // On a parse error or a non-array, `tableObjects` yields nothing. The count becomes 0 and the
    // list stays empty.
    readTable(ch, store::tableObjects(doc, error, kLocalPresetCapacity));
    ch.list.clear();
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        if (ch.left)
            qDebug() << "不是一个JSON数组";
        else if (error.error != QJsonParseError::NoError)
            qDebug() << "解析错误";
        // The unreadable file is copied aside before the next write replaces it.
        store::keepBadCopyBeforeNextWrite(path);
        return;
    }
    ch.list = store::objectsOf(doc);
}

bool rewriteFrom(const Channel& ch, const QJsonArray& array)
{
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
    if (!store::writeFile(pathOf(ch), bytes)) {
        qDebug() << "cannot write" << pathOf(ch);
        return false;
    }
    if (ch.left)
        qDebug().noquote() << bytes;
    // The list is replaced only after a successful write. On failure the list stays as it was, and
    // the table is never re-read here.
    ch.list = store::objectsOf(QJsonDocument(array));
    return true;
}

// This finds the first object whose "index" member matches, not the one at position `index`. It
// returns -1 when there is none.
int findIndex(const QJsonArray& array, int index)
{
    for (int i = 0; i < array.size(); ++i)
        if (array.at(i).toObject().value(QLatin1String("index")).toInt() == index)
            return i;
    return -1;
}

bool addPreset(const Channel& ch, int index, const QString& name)
{
    return store::addAndWrite(
        mirrored(ch), [&] { appendPreset(ch, index, name); },
        ch.left ? "EQ_config_file_Add" : nullptr);
}

bool savePreset(const Channel& ch, int index)
{
    if (ch.left)
        qDebug() << "test_str123" << test_str;
    QJsonArray array = store::arrayOf(ch.list);
    if (ch.left)
        qDebug() << "jsonArray::size:" << array.size();
    const int pos = findIndex(array, index);
    // The table row at position `index` supplies the values for the object carrying that index.
    // When no object matches, or the row does not exist, the file is rewritten with the list
    // unchanged.
    if (pos >= 0 && (index < 0 || index >= kLocalPresetCapacity || !ch.table[index])) {
        qDebug() << "no preset record" << index;
    } else if (pos >= 0) {
        const EQ_config_data& rec = *ch.table[index];
        QJsonObject obj = array.at(pos).toObject();
        obj.insert(QLatin1String("eq_gain"), preampText(*rec.eq[0], ch.left));
        for (int k = 1; k < 12; ++k) {
            const QString text = bandText(*rec.eq[k]);
            obj.insert(bandKey(k), text);
            if (ch.left)
                qDebug() << "eq value:" << text;
        }
        // The object is stored compacted, so repeated saves do not grow its storage.
        array.replace(pos, store::compacted(obj));
    }
    return rewriteFrom(ch, array);
}

bool renamePreset(const Channel& ch, int index, const QString& name)
{
    QJsonArray array = store::arrayOf(ch.list);
    const int pos = findIndex(array, index);
    // An index with no matching object leaves the array as it is, but the file is still rewritten.
    if (pos >= 0) {
        QJsonObject obj = array.at(pos).toObject();
        obj.insert(QLatin1String("config_name"), name);
        array.replace(pos, store::compacted(obj));
    }
    return rewriteFrom(ch, array);
}

} // namespace

QString presetFilePath() { return pathOf(leftChannel()); }
QString presetFilePath_R() { return pathOf(rightChannel()); }

void EQ_config_value_Init()
{
    initChannelRecords(leftChannel());
    initChannelRecords(rightChannel());
}

void EQ_config_value_Init_R() { initChannelRecords(rightChannel()); }

// Leftover temporaries are removed before any file is read. The left file alone decides the path
// taken: if it is missing, the right file is also recreated with "Default", even when the right
// file exists.
void EQ_config_Init()
{
    EQ_config_value_Init();
    store::removeLeftoverTemporaries(presetFilePath());
    store::removeLeftoverTemporaries(presetFilePath_R());
    if (QFile::exists(presetFilePath())) {
        qDebug() << "已经创建 配置文件AAAAAA";
        qDebug() << "test_str123" << test_str;
        loadExisting(leftChannel());
        loadExisting(rightChannel());
        return;
    }
    qDebug() << "新创建EQ配置文件";
    startWithDefault(leftChannel(), true);
    startWithDefault(rightChannel(), true);
}

// Unlike `EQ_config_Init`, this checks only the right file's own existence.
void EQ_config_Init_R()
{
    EQ_config_value_Init_R();
    store::removeLeftoverTemporaries(presetFilePath_R());
    if (QFile::exists(presetFilePath_R()))
        loadExisting(rightChannel());
    else
        startWithDefault(rightChannel(), true);
}

// These only append to the list. Writing the file is left to the caller, for example through the
// generated bytes.
void EQ_config_Write(int index, QString name) { appendPreset(leftChannel(), index, name); }
void EQ_config_Write_R(int index, QString name) { appendPreset(rightChannel(), index, name); }
void EQ_config_Write_R2(int index, QString name) { appendPreset(rightChannel(), index, name); }

QByteArray config_generateJsonArray() { return generate(leftChannel()); }
QByteArray config_generateJsonArray_R() { return generate(rightChannel()); }
QByteArray config_generateJsonArray_R2() { return generate(rightChannel()); }

void EQ_config_Read(QByteArray data) { readTable(leftChannel(), data); }
void EQ_config_Read_R(QByteArray data) { readTable(rightChannel(), data); }
void EQ_config_Read_R2(QByteArray data) { readTable(rightChannel(), data); }

bool EQ_config_file_Add(int index, QString name) { return addPreset(leftChannel(), index, name); }
bool EQ_config_file_Add_R(int index, QString name)
{
    return addPreset(rightChannel(), index, name);
}
bool EQ_config_Update(int index) { return savePreset(leftChannel(), index); }
bool EQ_config_Update_R(int index) { return savePreset(rightChannel(), index); }

// The right side is saved even when the left fails, and neither result is returned.
void savePresetFiles(int index)
{
    EQ_config_Update(index);
    EQ_config_Update_R(index);
}

bool EQ_config_Rename(int index, const QString& name)
{
    return renamePreset(leftChannel(), index, name);
}
bool EQ_config_Rename_R(int index, const QString& name)
{
    return renamePreset(rightChannel(), index, name);
}
// Only the list changes here. The table and the file stay as they were until the next rewrite.
void EQ_config_removeDataByIndex(int index) { store::removeByIndex(config_jsonDataList, index); }
void EQ_config_removeDataByIndex_R(int index)
{
    store::removeByIndex(config_jsonDataList_R, index);
}
void EQ_config_removeDataByIndex_R2(int index)
{
    store::removeByIndex(config_jsonDataList_R, index);
}
// The objects are renumbered to their positions, and the file is rewritten and read back into the
// table.
bool EQ_config_removeAndReorder(int index)
{
    return store::removeRenumberAndWrite(mirrored(leftChannel()), index);
}
bool EQ_config_removeAndReorder_R(int index)
{
    return store::removeRenumberAndWrite(mirrored(rightChannel()), index);
}
