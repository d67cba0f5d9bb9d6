#include "platform/Processes.h"

#include "QtBridge.h"

#include <QProcess>
#include <QStringList>

#include <set>

bool StartDetached(const String& Program, const std::vector<String>& Arguments)
{
    QStringList arguments;
    for (const String& argument : Arguments)
        arguments << QStr(argument);
    return QProcess::startDetached(QStr(Program), arguments);
}

bool StartWatched(const String& Program, const std::vector<String>& Arguments, std::function<void(int ExitCode)> OnEnded)
{
    QStringList arguments;
    for (const String& argument : Arguments)
        arguments << QStr(argument);
    // No parent: a program still running when the game ends is not killed with its
    // QProcess. It is left behind on purpose, listed here until it ends.
    static auto* const running = new std::set<QProcess*>;
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, OnEnded](int code, QProcess::ExitStatus status) {
        running->erase(process);
        process->deleteLater();
        if (OnEnded)
            OnEnded(status == QProcess::NormalExit ? code : -1);
    });
    running->insert(process);
    process->start(QStr(Program), arguments);
    if (!process->waitForStarted(-1)) {
        running->erase(process);
        delete process;
        return false;
    }
    return true;
}
