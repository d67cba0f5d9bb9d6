#pragma once
// Conversions between the layer's types and Qt's; used only inside the layer.
#include "platform/Graphics.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class TControl;
class QWidget;

QColor ToQColor(TColor Color);
QFont ToQFont(const TFont& Font);
inline QString QStr(const String& Text) { return QString::fromStdString(Text); }
inline String StdStr(const QString& Text) { return Text.toStdString(); }

// The icon at Path: one picture file, or a folder of PNG files of the same icon in several
// sizes, each drawn at its own size.
QIcon IconAt(const String& Path);

// The control that a widget stands for, or nullptr.
TControl* ControlOfWidget(const QWidget* Widget);

// Runs a handler at the boundary where Qt calls into the layer: an exception never
// crosses into Qt; it goes to the application's default error report instead.
template <class F>
void CallGuarded(F&& Handler);
void ReportException(const std::exception_ptr& Error);

template <class F>
void CallGuarded(F&& Handler)
{
    try {
        Handler();
    } catch (...) {
        ReportException(std::current_exception());
    }
}
