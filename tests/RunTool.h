#pragma once
// Runs an outside tool to its end and keeps its exit code and everything it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <initializer_list>

struct TRun {
    int ExitCode = -1;   // -1: it did not end by itself in time, or crashed
    QString Output;      // standard output and error together
};

inline TRun RunTool(const QString& Program, const QStringList& Arguments,
                    const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment(),
                    int TimeoutMs = 180000)
{
    QProcess process;
    process.setProcessEnvironment(Environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments);
    TRun run;
    if (process.waitForFinished(TimeoutMs) && process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    run.Output = QString::fromUtf8(process.readAll());
    return run;
}

// Ends the services a test started (an X server, a sound server, a recorder): asked
// first, then killed when one does not end within three seconds.
inline void EndProcesses(std::initializer_list<QProcess*> Processes)
{
    for (QProcess* process : Processes)
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
}
