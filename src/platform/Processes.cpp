#include "platform/Processes.h"

#include "QtBridge.h"

#include <QProcess>
#include <QStringList>

bool StartDetached(const String& Program, const std::vector<String>& Arguments)
{
    QStringList arguments;
    for (const String& argument : Arguments)
        arguments << QStr(argument);
    return QProcess::startDetached(QStr(Program), arguments);
}
