#pragma once

// Runs rows ("function:row") of this test program again in a copy drawn
// `scale` times as large, as a screen at that scale shows them; the rows
// compare their sizes against QT_SCALE_FACTOR themselves.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "deadlines.h"

namespace testsupport {

struct ScaledCopy
{
    bool passed = false;
    QByteArray output; // all it printed, to show where it failed
};

inline ScaledCopy runScaledCopy(const QString& scale, const QStringList& rows)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), rows);
    const bool ended = copy.waitForFinished(kProgramDeadlineMs);
    ScaledCopy result;
    result.output = copy.readAll();
    result.passed = ended && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
    return result;
}

} // namespace testsupport
