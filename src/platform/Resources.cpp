#include "platform/Resources.h"

#include <QtGlobal>

void InitResources()
{
    // Resources of a static library are not registered by themselves.
    Q_INIT_RESOURCE(kivora);
}
