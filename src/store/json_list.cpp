/*
 * Helpers that keep a JSON array file, its list of objects and the program's fixed table in step.
 * `tableObjects` turns file bytes into at most `capacity` objects. `addAndWrite` and
 * `removeRenumberAndWrite` change the list, rewrite the whole file as indented JSON and then call
 * `readBack`. `readBack` rebuilds the table through the list's `readTable` callback. When a write
 * fails, the list is put back as it was, so the list and the file never disagree.
 */
#include "store/json_list.h"

#include <QDebug>

#include "store/file_io.h"

namespace store {

// Elements of the array that are not objects are dropped, so positions in the result can differ
// from positions in the file. A document that is not an array yields an empty list.
QList<QJsonObject> objectsOf(const QJsonDocument& doc)
{
    QList<QJsonObject> objects;
    for (const QJsonValue& value : doc.array())
        if (value.isObject())
            objects.append(value.toObject());
    return objects;
}

QJsonArray arrayOf(const QList<QJsonObject>& list)
{
    QJsonArray array;
    for (const QJsonObject& obj : list)
        array.append(obj);
    return array;
}

QByteArray indentedArray(const QList<QJsonObject>& list)
{
    return QJsonDocument(arrayOf(list)).toJson(QJsonDocument::Indented);
}

// Each key is copied into a new object, which gives the compact storage the header describes. Keys
// and values are unchanged.
QJsonObject compacted(const QJsonObject& obj)
{
    QJsonObject fresh;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
        fresh.insert(it.key(), it.value());
    return fresh;
}

QList<QJsonObject> tableObjects(const QByteArray& data, int capacity)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    return tableObjects(doc, error, capacity);
}

// The parse error is checked before the type, so malformed text logs only the first message. If
// the file holds, say, 40 objects and `capacity` is 32, the last 8 are cut off and the count of 8
// is logged.
QList<QJsonObject> tableObjects(
    const QJsonDocument& doc, const QJsonParseError& error, int capacity)
{
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "配置错误";
        return {};
    }
    if (!doc.isArray()) {
        qDebug() << "不是一个JSON数组";
        return {};
    }
    QList<QJsonObject> objects = objectsOf(doc);
    if (objects.size() > capacity) {
        qDebug() << "table full, ignoring" << objects.size() - capacity << "entries";
        objects.resize(capacity);
    }
    return objects;
}

void readBack(const MirroredList& f, const QByteArray& written)
{
    QByteArray data;
    if (!readFile(f.path, &data, kOpenAttempts))
        data = written;
    f.readTable(data);
}

bool addAndWrite(const MirroredList& f, const std::function<void()>& append, const char* writtenLog)
{
    // The check comes before `append`, so the list can never grow past `capacity`.
    if (f.list.size() >= f.capacity) {
        qDebug() << "list full, not adding to" << f.path;
        return false;
    }
    const QList<QJsonObject> before = f.list;
    append();
    const QByteArray bytes = indentedArray(f.list);
    if (!writeFile(f.path, bytes, kOpenAttempts)) {
        qDebug() << "cannot write" << f.path;
        // The table is only re-read after a successful write. On failure the old list is restored
        // and the table is left as it was.
        f.list = before;
        return false;
    }
    if (writtenLog)
        qDebug() << writtenLog;
    readBack(f, bytes);
    return true;
}

void removeByIndex(QList<QJsonObject>& list, int index)
{
    list.removeIf([index](const QJsonObject& obj) {
        return obj.value(QLatin1String("index")).toInt() == index;
    });
}

bool removeRenumberAndWrite(const MirroredList& f, int index)
{
    const QList<QJsonObject> before = f.list;
    removeByIndex(f.list, index);
    // The remaining objects are renumbered so that "index" equals their position. For example,
    // indices 0, 1, 2 with 1 removed become 0, 2 and are renumbered to 0, 1.
    for (int i = 0; i < f.list.size(); ++i)
        f.list[i].insert(QLatin1String("index"), i);
    const QByteArray bytes = indentedArray(f.list);
    if (!writeFile(f.path, bytes)) {
        qDebug() << "cannot write" << f.path;
        QByteArray data;
        // The file on disk still holds the state before the removal. Both table and list are
        // rebuilt from it. If it cannot be read, only the list is restored and the table keeps its
        // previous rows.
        if (readFile(f.path, &data, kOpenAttempts)) {
            f.readTable(data);
            f.list = objectsOf(QJsonDocument::fromJson(data));
        } else {
            f.list = before;
        }
        return false;
    }
    readBack(f, bytes);
    return true;
}

} // namespace store
