#pragma once
// A CSV file read by a CSV reader that is not ours: Python's csv module in strict mode,
// whose utf-8-sig codec takes a byte-order mark off; the lines come back as JSON arrays.
#include "platform/SysUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

inline QJsonArray ReadCsvWithPython(const String& Path)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                             "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n",
                             QString::fromStdString(Path)});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}
