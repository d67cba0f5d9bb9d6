#pragma once
// A Wayland compositor of the test's own: Debian's weston with its headless backend and
// software rendering, in a runtime folder of its own and on a socket name of its own, so
// that it meets neither the developer's desktop nor another test's compositor.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <unistd.h>

class TWestonSession {
public:
    // Module: a plug-in of weston's own to load (an absolute path), told what to do by
    // the variables of Told in the compositor's environment.
    explicit TWestonSession(const QString& Module = {}, const QProcessEnvironment& Told = {})
    {
        if (QStandardPaths::findExecutable("weston").isEmpty()) {
            FProblem = "weston is missing (make test installs it)";
            return;
        }
        // The runtime folder must be the user's alone, as a desktop's is.
        QFile::setPermissions(FRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        static std::atomic<int> count{0};
        FSocket = QString("kvr-weston-%1-%2").arg(::getpid()).arg(++count);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", FRuntime.path());
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        environment.insert(Told);
        FServer.setProcessEnvironment(environment);
        FServer.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{"--backend=headless-backend.so", "--use-pixman", "--socket=" + FSocket,
                              "--idle-time=0", "--width=1024", "--height=768"};
        if (!Module.isEmpty())
            arguments << "--modules=" + Module;
        FServer.start("weston", arguments);
        if (!FServer.waitForStarted(5000)) {
            FProblem = "weston did not start";
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(FRuntime.filePath(FSocket)) && clock.elapsed() < 15000 &&
               FServer.state() == QProcess::Running)
            QTest::qWait(50);
        if (!QFile::exists(FRuntime.filePath(FSocket)))
            FProblem = "weston did not open its socket: " + QString::fromUtf8(FServer.readAll());
    }

    ~TWestonSession()
    {
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            if (!FServer.waitForFinished(3000)) {
                FServer.kill();
                FServer.waitForFinished(3000);
            }
        }
    }

    // Empty when the compositor is up.
    QString Problem() const { return FProblem; }
    // What the compositor has written so far.
    QString Log()
    {
        FLog += QString::fromUtf8(FServer.readAll());
        return FLog;
    }
    QString RuntimeFolder() const { return FRuntime.path(); }

    // The environment of a Qt program shown on this compositor through Qt's Wayland
    // platform, with no X server to fall back on.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", FRuntime.path());
        environment.insert("WAYLAND_DISPLAY", FSocket);
        environment.insert("QT_QPA_PLATFORM", "wayland");
        environment.remove("DISPLAY");
        environment.remove("XDG_ACTIVATION_TOKEN");
        return environment;
    }

private:
    QTemporaryDir FRuntime;
    QString FSocket;
    QProcess FServer;
    QString FProblem;
    QString FLog;
};
