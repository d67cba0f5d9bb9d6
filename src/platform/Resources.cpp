#include "platform/Resources.h"

#include "QtBridge.h"
#include "platform/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QtGlobal>

#include <png.h>

void InitResources()
{
    // Resources of a static library are not registered by themselves.
    Q_INIT_RESOURCE(kivora);
}

namespace {
// The picture of a PNG file, read by libpng (which Qt itself uses): Qt's own image reader
// first looks through every image-format plugin installed, which costs the start-up more
// than the pictures themselves. A null image when the file cannot be read.
QImage ReadPng(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    png.format = PNG_FORMAT_RGBA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}
} // namespace

QIcon IconAt(const String& Path)
{
    const QString path = QStr(Path);
    if (!QFileInfo(path).isDir())
        return QIcon(path);
    QIcon icon;
    // In no order: the icon sorts its sizes itself.
    for (const QFileInfo& file : QDir(path, QStringLiteral("*.png"), QDir::NoSort, QDir::Files).entryInfoList()) {
        const QImage image = ReadPng(file.filePath());
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

String InstalledFilesFolder()
{
#ifdef KVR_SHARED_FILES
    return StdStr(QDir::cleanPath(QStr(ProgramFolder() + KVR_SHARED_FILES))) + "/";
#else
    return ProgramFolder();
#endif
}
