#pragma once
// A sound server of the test's own: PulseAudio with a null sink (a sound card that plays
// into nothing), on a socket in a folder of its own, and a recording of what reaches that
// sink, measured with sox. A program sent there with PULSE_SERVER=Address() is heard in
// the recording and nowhere else.
#include "RunTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TSoundServer {
public:
    TSoundServer()
    {
        for (const char* tool : {"pulseaudio", "parecord", "sox"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                FProblem += QString(tool) + " is missing (make test installs it). ";
        if (!FProblem.isEmpty())
            return;
        FSocket = FHome.path() + "/native";
        QDir(FHome.path()).mkpath("run");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its settings, cookie and runtime files in the test's folder, not in the user's.
        environment.insert("HOME", FHome.path());
        environment.insert("XDG_CONFIG_HOME", FHome.path() + "/config");
        environment.insert("XDG_RUNTIME_DIR", FHome.path() + "/run");
        environment.remove("PULSE_SERVER");
        environment.remove("DISPLAY");
        FServer.setProcessEnvironment(environment);
        FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No configuration script (-n), only the two modules; run as root too (as in CI),
        // which PulseAudio allows with a warning; never end for want of clients.
        FServer.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--log-target=stderr", "--log-level=error", "-L", "module-null-sink sink_name=" + Sink,
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + FSocket});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(FSocket) && FServer.state() != QProcess::NotRunning && clock.elapsed() < 15000)
            QTest::qWait(50);
        if (!QFile::exists(FSocket))
            FProblem = "the sound server did not start";
    }

    ~TSoundServer() { EndProcesses({&FRecorder, &FServer}); }

    // Empty when the server is up.
    QString Problem() const { return FProblem; }
    // For PULSE_SERVER.
    QString Address() const { return "unix:" + FSocket; }

    // Records what the null sink plays from now on, until StopRecording.
    bool StartRecording()
    {
        FRecording = FHome.path() + QString("/recording-%1.wav").arg(++FRecordings);
        FRecorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FRecorder.start("parecord", {"--server=" + Address(), "--device=" + Sink + ".monitor", "--file-format=wav", FRecording});
        if (!FRecorder.waitForStarted(5000))
            return false;
        // Until the stream stands, nothing is recorded; the file grows from then on.
        QElapsedTimer clock;
        clock.start();
        while (QFileInfo(FRecording).size() < 4096 && clock.elapsed() < 10000)
            QTest::qWait(50);
        return QFileInfo(FRecording).size() >= 4096;
    }

    // The largest amplitude recorded (0 to 1; exactly 0 for silence), as sox measures it;
    // none when there is no recording to measure.
    std::optional<double> StopRecording()
    {
        FRecorder.terminate();   // parecord finishes the file's header as it ends
        if (!FRecorder.waitForFinished(5000))
            return std::nullopt;
        QProcess sox;
        sox.start("sox", {FRecording, "-n", "stat"});
        sox.waitForFinished(15000);
        const QString report = QString::fromUtf8(sox.readAllStandardError());
        const QRegularExpressionMatch m = QRegularExpression(R"(Maximum amplitude:\s*([0-9.]+))").match(report);
        if (!m.hasMatch())
            return std::nullopt;
        return m.captured(1).toDouble();
    }

    inline static const QString Sink = "kivora_null";

private:
    QTemporaryDir FHome;
    QString FProblem, FSocket, FRecording;
    QProcess FServer, FRecorder;
    int FRecordings = 0;
};
