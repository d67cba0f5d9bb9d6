// A small program of the tests: a window holding a single-instance guard, started as a
// process of its own so that copies of it can meet, as copies of the game do.
//
//   kvr_instance_helper NAME ACTION [--duplicate-terminates] [--dialog] [--spawn FILE]
//
// ACTION is activate, exception or terminate (the guard's DupInstAction). Options:
//   --duplicate-terminates  the OnDuplicate handler switches the action to diTerminate
//   --dialog                a second window is shown after the main one and is active last
//   --spawn FILE            the first copy starts a detached program that writes its
//                           process id to FILE and sleeps (it must not keep the lock)
//   --exhaust-until FILE    once ready, the copy uses up every file descriptor it may
//                           have and prints "exhausted"; once FILE exists it gives them
//                           back and prints "released"
//
// It prints, one line each: "duplicate" (OnDuplicate ran), "ready" (the first copy's
// windows are up and it has lost the activation, as when the player turns to another
// program), "active CAPTION" / "inactive" whenever the active window changes, "box TEXT"
// for a message box (printed instead of shown, line breaks as " / ", answered with OK)
// and "error MESSAGE" when the start-up ended with an error (exit code 3).
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Processes.h"
#include "controls/SysCtrls.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct TOptions {
    String Name;
    TDupInstAction Action = diActivateFirst;
    bool DuplicateTerminates = false;
    bool Dialog = false;
    String SpawnFile;
    String ExhaustUntil;
} Options;

void Say(const String& Line)
{
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}

class TPrintedBoxes : public TDialogProvider {
public:
    int MessageBox(const TPhrase& Text, const TPhrase&, int) override
    {
        String line = Text;
        for (size_t at; (at = line.find('\n')) != String::npos;)
            line.replace(at, 1, " / ");
        Say("box " + line);
        return IDOK;
    }
    bool InputQuery(const TPhrase&, const TPhrase&, String&) override { return false; }
};

class THelperDialog : public TForm {
public:
    using TForm::TForm;

protected:
    void ReadDescription() override
    {
        SetName("HelperDialog");
        SetCaption("HelperDialog");
        SetBorderStyle(TBorderStyle::bsDialog);
        SetClientSize(120, 60);
    }
};

class THelperForm : public TForm {
public:
    using TForm::TForm;
    TSingleInstance* SingleInstance1 = nullptr;

protected:
    void ReadDescription() override
    {
        SetName("HelperForm");
        SetCaption("Helper");
        SetClientSize(160, 100);
        SingleInstance1 = Make<TSingleInstance>("SingleInstance1");
        SingleInstance1->SetDupInstAction(Options.Action);
        SingleInstance1->SetUniqueName(Options.Name);
        SingleInstance1->OnDuplicate = [this](TObject*) {
            Say("duplicate");
            if (Options.DuplicateTerminates)
                SingleInstance1->SetDupInstAction(diTerminate);
        };
        OnShow = [](TObject*) { QTimer::singleShot(100, [] { Started(); }); };
    }

private:
    static void Started()
    {
        if (Options.Dialog) {
            auto* dialog = new THelperDialog(Application);
            dialog->Load();
            dialog->Show();
        }
        if (!Options.SpawnFile.empty())
            StartDetached("sh", {"-c", "echo $$ > \"$1\"; exec sleep 60", "sh", Options.SpawnFile});
        QTimer::singleShot(200, [] {
            // Another program takes the activation.
            QWindowSystemInterface::handleWindowActivated(nullptr);
            QWindowSystemInterface::flushWindowSystemEvents();
            Say("ready");
            if (!Options.ExhaustUntil.empty())
                ExhaustDescriptors();
        });
    }

    // Every descriptor the process may open, taken under a low limit (so that it is quick)
    // and held until the file named appears.
    static void ExhaustDescriptors()
    {
        rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        auto* taken = new std::vector<int>;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken->push_back(fd);
        Say(errno == EMFILE ? "exhausted" : "not exhausted");
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, taken] {
            if (!QFileInfo::exists(QString::fromStdString(Options.ExhaustUntil)))
                return;
            for (const int fd : *taken)
                ::close(fd);
            delete taken;
            poll->deleteLater();
            Say("released");
        });
        poll->start(50);
    }
};

bool ReadOptions(int argc, char** argv)
{
    if (argc < 3)
        return false;
    Options.Name = argv[1];
    const String action = argv[2];
    if (action == "activate")
        Options.Action = diActivateFirst;
    else if (action == "exception")
        Options.Action = diException;
    else if (action == "terminate")
        Options.Action = diTerminate;
    else
        return false;
    for (int i = 3; i < argc; ++i) {
        const String option = argv[i];
        if (option == "--duplicate-terminates")
            Options.DuplicateTerminates = true;
        else if (option == "--dialog")
            Options.Dialog = true;
        else if (option == "--spawn" && i + 1 < argc)
            Options.SpawnFile = argv[++i];
        else if (option == "--exhaust-until" && i + 1 < argc)
            Options.ExhaustUntil = argv[++i];
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!ReadOptions(argc, argv)) {
        std::fprintf(stderr, "usage: %s NAME activate|exception|terminate [options]\n", argv[0]);
        return 2;
    }
    TApplication application(argc, argv);
    SetDialogProvider(std::make_unique<TPrintedBoxes>());
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        Say(window ? "active " + window->title().toStdString() : String("inactive"));
    });
    THelperForm* form = nullptr;
    try {
        application.CreateForm(form);
    } catch (const EMultiAppInstance& error) {
        Say(String("error ") + error.what());
        return 3;
    }
    application.Run();
    return 0;
}
