#pragma once
// An X server of the test's own (Xvfb on a display it picks itself), optionally with a
// window manager, which keeps the desktop's record of the active window as a desktop
// does; and xdotool to drive it.
#include "RunTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TXSession {
public:
    // Screen: the X server's screen, as Xvfb takes it.
    explicit TXSession(bool WithWindowManager, const QString& Screen = "1024x768x24")
    {
        for (const char* tool : {"Xvfb", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                FProblem += QString(tool) + " is missing (make test installs it). ";
        if (WithWindowManager && QStandardPaths::findExecutable("openbox").isEmpty())
            FProblem += "openbox is missing (make test installs it). ";
        if (!FProblem.isEmpty())
            return;
        // -displayfd 1: the server writes its display number to our standard output.
        FServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", Screen, "-nolisten", "tcp"});
        if (!FServer.waitForStarted(5000) || !FServer.waitForReadyRead(10000)) {
            FProblem = "Xvfb did not start";
            return;
        }
        FDisplay = ":" + FServer.readLine().trimmed();
        if (WithWindowManager)
            StartWindowManager();
    }

    ~TXSession() { EndProcesses({&FManager, &FServer}); }

    // Empty when the session is up.
    QString Problem() const { return FProblem; }

    // The environment of a program shown on this display.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", FDisplay);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("WAYLAND_DISPLAY");
        return environment;
    }

    QString Run(const QString& Program, const QStringList& Arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(Program, Arguments);
        tool.waitForFinished(15000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString Xdotool(const QStringList& Arguments) const { return Run("xdotool", Arguments); }

    // The desktop's active window, as a decimal window id; empty when there is none.
    QString ActiveWindow() const { return Xdotool({"getactivewindow"}); }

    // The first visible window of process Pid whose title matches Name; empty when none
    // appeared in time.
    QString WaitForWindow(qint64 Pid, const QString& Name, int TimeoutMs = 20000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < TimeoutMs) {
            const QString id =
                Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(Pid), "--name", Name}).section('\n', 0, 0);
            if (!id.isEmpty())
                return id;
            QTest::qWait(100);
        }
        return {};
    }

    // Chooses an item from Window's menu bar by its mnemonics, as a player would: the
    // menu's key, then, once the menu stands open on the screen (it can take a while on a
    // loaded machine, and a key before it would go to the window), the item's key. False
    // when no menu opened.
    bool ChooseFromMenu(qint64 Pid, const QString& Window, const QString& MenuKey, const QString& ItemKey) const
    {
        Xdotool({"windowfocus", "--sync", Window});
        Xdotool({"key", MenuKey});
        QElapsedTimer clock;
        clock.start();
        while (!MenuOpen(Pid)) {
            if (clock.elapsed() > 10000)
                return false;
            QTest::qWait(50);
        }
        // A menu is mapped a moment before it takes the keys: the item's key is given again
        // while the menu stays open.
        for (int tries = 0; tries < 5; ++tries) {
            QTest::qWait(200);
            Xdotool({"key", ItemKey});
            for (clock.restart(); clock.elapsed() < 1000; QTest::qWait(50))
                if (!MenuOpen(Pid))
                    return true;
        }
        return false;
    }

private:
    bool MenuOpen(qint64 Pid) const
    {
        const QStringList windows =
            Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(Pid), "--name", ".*"}).split('\n', Qt::SkipEmptyParts);
        // A menu's window is one the window manager leaves alone (its type is not always
        // said: a menu made again may be shown as a plain window).
        for (const QString& window : windows)
            if (Run("xwininfo", {"-id", window}).contains("Override Redirect State: yes"))
                return true;
        return false;
    }

    void StartWindowManager()
    {
        // Its settings and cache in a home of its own, not in the user's.
        QProcessEnvironment environment = Environment();
        environment.insert("HOME", FHome.path());
        environment.insert("XDG_CONFIG_HOME", FHome.path() + "/config");
        environment.insert("XDG_CACHE_HOME", FHome.path() + "/cache");
        FManager.setProcessEnvironment(environment);
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.start("openbox", {"--sm-disable"});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
                return;
            QTest::qWait(100);
        }
        FProblem = "the window manager did not start";
    }

    QProcess FServer;
    QProcess FManager;
    QTemporaryDir FHome;
    QString FDisplay;
    QString FProblem;
};
