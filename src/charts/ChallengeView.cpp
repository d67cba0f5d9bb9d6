#include "ChallengeView.h"

#include <QEvent>

TChallengeView::TChallengeView(std::function<QChart*()> Draw, QWidget* Parent)
    : QChartView(Draw(), Parent), FDraw(std::move(Draw))
{
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::NoFocus);
}

void TChallengeView::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::LanguageChange) {
        // The view lets go of the chart it replaces.
        QChart* old = chart();
        setChart(FDraw());
        delete old;
    }
    QChartView::changeEvent(Event);
}
