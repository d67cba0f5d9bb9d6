#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "QtBridge.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {
// The window a box belongs to: the active one. Where the compositor places the windows
// (Wayland), a box raised while none of the game's is active still belongs to the main
// window, so that the compositor keeps it with the game.
QWidget* BoxParent()
{
    QWidget* parent = QApplication::activeWindow();
    if (!parent && !WindowSystemPlacesWindows() && Application && Application->MainForm() &&
        Application->MainForm()->Widget()->isVisible())
        parent = Application->MainForm()->Widget();
    return parent;
}

// Keeps each line of a box's text whole where its screen is wide enough: Qt's box breaks
// lines at half the screen's width, inside a word where Japanese has no spaces to break at.
void KeepLinesWhole(QMessageBox& Box)
{
    auto* label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = Box.screen();
    if (!label || !screen)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : Box.text().split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The box's icon and margins take the rest of the screen's width.
    const int room = screen->availableGeometry().width() - 160;
    label->setMinimumWidth(std::min(widest + 2, room));
}

class TQtDialogs : public TDialogProvider {
public:
    int MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags) override
    {
        QMessageBox box(BoxParent());
        box.setWindowTitle(QStr(Caption.Shown()));
        box.setText(QStr(Text.Shown()));
        switch (Flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        default: break;
        }
        KeepLinesWhole(box);
        if ((Flags & 0x0F) == MB_YESNO) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }

    bool InputQuery(const TPhrase& Caption, const TPhrase& Prompt, String& Value) override
    {
        QInputDialog dialog(BoxParent());
        dialog.setWindowTitle(QStr(Caption.Shown()));
        dialog.setLabelText(QStr(Prompt.Shown()));
        dialog.setTextValue(QStr(Value));
        dialog.setInputMode(QInputDialog::TextInput);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        Value = StdStr(dialog.textValue());
        return true;
    }
};

std::unique_ptr<TDialogProvider>& Provider()
{
    static std::unique_ptr<TDialogProvider> provider = std::make_unique<TQtDialogs>();
    return provider;
}

std::chrono::steady_clock::duration& BoxesTime()
{
    static std::chrono::steady_clock::duration total{};
    return total;
}
}

TBoxTime::TBoxTime() : FStarted(std::chrono::steady_clock::now()) {}

TBoxTime::~TBoxTime() { BoxesTime() += std::chrono::steady_clock::now() - FStarted; }

std::chrono::steady_clock::duration TimeInBoxes() { return BoxesTime(); }

namespace {
// A logout waits on no answer: a box asked for meanwhile is not shown, and counts as
// cancelled (OK, a question's no, an input's default). What it would have said goes to
// the error output, which the desktop's session keeps.
bool SkippedAtSessionEnd(const TPhrase& Text, const TPhrase& Caption)
{
    if (!Application || !Application->SessionEnding())
        return false;
    std::fprintf(stderr, "%s: %s\n", Caption.Shown().c_str(), Text.Shown().c_str());
    return true;
}
}

int MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags)
{
    if (SkippedAtSessionEnd(Text, Caption))
        return (Flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
    TBoxTime time;
    return Provider()->MessageBox(Text, Caption, Flags);
}

String InputBox(const TPhrase& Caption, const TPhrase& Prompt, const String& Default)
{
    if (SkippedAtSessionEnd(Prompt, Caption))
        return Default;
    TBoxTime time;
    String value = Default;
    return Provider()->InputQuery(Caption, Prompt, value) ? value : Default;
}

std::unique_ptr<TDialogProvider> SetDialogProvider(std::unique_ptr<TDialogProvider> P)
{
    auto previous = std::move(Provider());
    Provider() = P ? std::move(P) : std::make_unique<TQtDialogs>();
    return previous;
}
