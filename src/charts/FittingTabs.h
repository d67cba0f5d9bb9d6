#pragma once
// Tabs whose captions all stand whole side by side, whatever room the window has: no scroll
// arrows and no eliding; when the captions would not fit, their font shrinks (to no less
// than ChartFit::LeastShare() of the window's font) until they do.
#include <QTabWidget>

class TFittingTabs : public QTabWidget {
public:
    explicit TFittingTabs(QWidget* Parent);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Fit();
};
