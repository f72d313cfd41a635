#pragma once

// Local presets written into a program directory's preset files before a
// window reads them, for tests and benchmarks alike.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>

#include "dsp/band.h"

namespace wsfix {

// One local preset as its two files hold it; record 0 is the preamp.
struct LocalPreset
{
    QString name;
    std::array<EQ_data, 12> left;
    std::array<EQ_data, 12> right;
};

inline void writeLocalPresetSets(const QString& base, const QList<LocalPreset>& presets)
{
    for (const bool right : { false, true }) {
        QJsonArray array;
        for (int i = 0; i < presets.size(); ++i) {
            const std::array<EQ_data, 12>& set = right ? presets[i].right : presets[i].left;
            QJsonObject o;
            o.insert("index", i);
            o.insert("config_name", presets[i].name);
            o.insert("eq_gain", QStringLiteral("%1 %2").arg(int(set[0].status)).arg(set[0].gain));
            for (int k = 1; k <= 11; ++k) {
                const EQ_data& b = set[size_t(k)];
                o.insert(QStringLiteral("eq_%1").arg(k),
                    QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(int(b.status))
                        .arg(b.type)
                        .arg(b.center_frequency)
                        .arg(b.gain)
                        .arg(b.Q));
            }
            array.append(o);
        }
        QFile f(base
            + (right ? "/Workspace_Config/EQ_config_R.QVconfig"
                     : "/Workspace_Config/EQ_config.QVconfig"));
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(array).toJson());
    }
}

} // namespace wsfix
