#include "platform/Resources.h"

#include "QtBridge.h"
#include "platform/RecordFile.h"

#include <QDir>
#include <QtGlobal>

void InitResources()
{
    // Resources of a static library are not registered by themselves.
    Q_INIT_RESOURCE(kivora);
}

String InstalledFilesFolder()
{
#ifdef KVR_SHARED_FILES
    return StdStr(QDir::cleanPath(QStr(ProgramFolder() + KVR_SHARED_FILES))) + "/";
#else
    return ProgramFolder();
#endif
}
