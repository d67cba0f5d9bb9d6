#pragma once
// The view of a challenge chart in the game's windows. Its chart is drawn from plain data the
// view keeps, and drawn anew when the game puts another language in use, so that every text
// of it (legend, axes) reads in that language and keeps to its room as on the first drawing.
#include <QChartView>
#include <QCoreApplication>

#include <functional>

// The context of the texts both challenge charts share (ChallengeCharts::tr).
struct ChallengeCharts {
    Q_DECLARE_TR_FUNCTIONS(ChallengeCharts)
};

class TChallengeView : public QChartView {
    Q_OBJECT
public:
    // Draw makes the chart, in the language in use, each time it is called; Name gives what
    // assistive tools call it, in the language in use.
    TChallengeView(std::function<QChart*()> Draw, std::function<QString()> Name, QWidget* Parent);

protected:
    void changeEvent(QEvent* Event) override;

private:
    std::function<QChart*()> FDraw;
    std::function<QString()> FName;
};
