#pragma once
// Tabs whose captions all stand whole side by side, whatever room the window has: no scroll
// arrows and no eliding; when the captions would not fit, their font shrinks (to no less
// than ChartFit::LeastShare() of the window's font) until they do.
#include <QStringList>
#include <QTabWidget>

class TFittingTabs : public QTabWidget {
public:
    explicit TFittingTabs(QWidget* Parent);

    // The tabs' captions, in order, fitted anew (another language's captions take other room).
    void SetCaptions(const QStringList& Captions);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Fit();
};
