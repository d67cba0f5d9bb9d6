// The windows on a screen that scales: ctest runs this program at QT_SCALE_FACTOR 1, 1.25,
// 1.5 and 2. The radio groups keep their caption on the frame's top line and every item
// whole; the shortest-time grid paints at device pixels, each line on whole device pixels,
// its texts as sharp as Qt draws texts in its own widgets, and its picture reaches the
// screen unscaled.
#include "ChartTexts.h"
#include "GameFixture.h"
#include "HistoryFixture.h"
#include "PaintProbe.h"
#include "grid/StrCGrid.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "platform/ExtCtrls.h"
#include "platform/Menus.h"
#include "platform/QtBridge.h"
#include "platform/Texts.h"

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

#include <chrono>

#include <cmath>

namespace {

double Ratio() { return qApp->devicePixelRatio(); }
bool WholeRatio() { return Ratio() == std::floor(Ratio()); }
int Device(int V) { return static_cast<int>(std::lround(V * Ratio())); }

class Scaled : public GameWindows {
protected:
    void SetUp() override
    {
        GameWindows::SetUp();
        ShowMain();
    }

    // The shortest-time table's first grid, shown and painted.
    TStrColGrid* ShownGrid()
    {
        ShTimeForm->Show();
        QApplication::processEvents();
        PaintGrid(ShTimeForm->StrColGrid1);
        return ShTimeForm->StrColGrid1;
    }
};

struct TGroupCase {
    const char* Name;
    std::function<TForm*()> Form;
    std::function<TRadioGroup*()> Group;
    int Width, Height;
};

void PrintTo(const TGroupCase& c, std::ostream* out) { *out << c.Name; }

class RadioGroupAtScale : public Scaled, public ::testing::WithParamInterface<TGroupCase> {};

// Rows of Image at device column X whose pixel is Colour.
std::vector<int> RowsOf(const QImage& Image, int X, QRgb Colour)
{
    std::vector<int> rows;
    for (int y = 0; y < Image.height(); ++y)
        if ((Image.pixel(X, y) & 0xFFFFFF) == (Colour & 0xFFFFFF))
            rows.push_back(y);
    return rows;
}

} // namespace

TEST_P(RadioGroupAtScale, TheCaptionStandsOnTheFrameLineAndEveryItemIsWhole)
{
    TForm* form = GetParam().Form();
    form->Show();
    QApplication::processEvents();
    TRadioGroup* group = GetParam().Group();
    QWidget* box = group->Widget();
    ASSERT_EQ(box->size(), QSize(GetParam().Width, GetParam().Height));
    const QFontMetrics metrics(box->font());
    const int line = metrics.height() / 2;   // the frame's top line, in logical pixels

    const QImage picture = box->grab().toImage();
    ASSERT_EQ(picture.devicePixelRatio(), Ratio());
    const QRgb dark = box->palette().color(QPalette::Dark).rgb();
    const QRgb light = box->palette().color(QPalette::Light).rgb();
    const QRgb paper = box->palette().color(QPalette::Window).rgb();

    // The top line, seen right of the caption: whole device rows of the dark colour, the
    // light line right under it, the window's colour above.
    const int x = Device(GetParam().Width - 6);
    const std::vector<int> darkRows = RowsOf(picture, x, dark);
    ASSERT_FALSE(darkRows.empty());
    EXPECT_EQ(darkRows.front(), Device(line));
    EXPECT_EQ(picture.pixel(x, Device(line) - 1) & 0xFFFFFF, paper & 0xFFFFFF);
    for (int y = Device(line); y < Device(line + 1); ++y)
        EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, dark & 0xFFFFFF) << y;
    for (int y = Device(line + 1); y < Device(line + 2); ++y)
        EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, light & 0xFFFFFF) << y;

    // The caption's ink reaches above and below that line.
    int inkTop = picture.height(), inkBottom = -1;
    const int captionWidth = metrics.horizontalAdvance(group->Caption().c_str());
    for (int y = 0; y < picture.height(); ++y)
        for (int dx = Device(10); dx < Device(10 + captionWidth); ++dx)
            if ((picture.pixel(dx, y) & 0xFFFFFF) != (paper & 0xFFFFFF)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    EXPECT_LT(inkTop, Device(line));
    EXPECT_GT(inkBottom, Device(line + 1));

    // Each item below the caption, inside the frame and apart from the others; in it, the
    // style's circle and the room for the text whole.
    QRect previous;
    for (int i = 0; i < static_cast<int>(group->Items().size()); ++i) {
        auto* item = static_cast<QRadioButton*>(group->ItemWidget(i));
        const QRect g = item->geometry();
        EXPECT_GE(g.top(), metrics.height()) << i;
        EXPECT_LE(g.bottom(), GetParam().Height - 3) << i;
        EXPECT_GE(g.left(), 2) << i;
        EXPECT_LE(g.right(), GetParam().Width - 3) << i;
        EXPECT_FALSE(g.intersects(previous)) << i;
        previous = g;
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        const QRect circle = item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
        const QRect text = item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item);
        EXPECT_TRUE(item->rect().contains(circle)) << i;
        EXPECT_TRUE(item->rect().contains(text)) << i;
        EXPECT_GE(text.height(), item->fontMetrics().height()) << i;
        EXPECT_GE(text.width(), item->fontMetrics().horizontalAdvance(item->text())) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , RadioGroupAtScale,
    ::testing::Values(TGroupCase{"Settings", [] { return SetForm; }, [] { return SetForm->RadioGroup1; }, 185, 41},
                      TGroupCase{"ShortestTimes", [] { return ShTimeForm; }, [] { return ShTimeForm->RadioGroup1; }, 249, 33}),
    [](const ::testing::TestParamInfo<TGroupCase>& info) { return std::string(info.param.Name); });

TEST_F(Scaled, TheShortestTimeGridPaintsAtDevicePixelsWithEachLineOnWholeOnes)
{
    TStrColGrid* grid = ShownGrid();
    const TCanvas& canvas = *grid->Canvas();
    ASSERT_EQ(canvas.Ratio(), Ratio());
    const QImage& image = *canvas.Image();
    EXPECT_EQ(image.width(), Device(grid->ClientWidth()));
    EXPECT_EQ(image.height(), Device(grid->ClientHeight()));

    // Down the left margin of a fixed cell: its raised frame's top line, the cell, its
    // shadow line, each exactly its colour on whole device pixels; nothing in between.
    const TRect cell = grid->CellRect(0, 1);
    const int x = Device(cell.Left + 1);
    auto colourAt = [&](int y) { return static_cast<TColor>(RGB(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y)))); };
    for (int y = Device(cell.Top); y < Device(cell.Top + 1); ++y)
        EXPECT_EQ(colourAt(y), ColorToRGB(clBtnHighlight)) << y;
    for (int y = Device(cell.Top + 1); y < Device(cell.Bottom - 1); ++y)
        EXPECT_EQ(colourAt(y), ColorToRGB(grid->FixedColor())) << y;
    for (int y = Device(cell.Bottom - 1); y < Device(cell.Bottom); ++y)
        EXPECT_EQ(colourAt(y), ColorToRGB(clGray)) << y;
}

TEST_F(Scaled, TheGridsTextIsDrawnAtTheDevicesResolutionAsQtDrawsItsOwn)
{
    if (!WholeRatio())
        GTEST_SKIP() << "a text's device pixels are compared where logical pixels land on whole device pixels";
    TStrColGrid* grid = ShownGrid();
    const TRect cell = grid->CellRect(0, 1);
    const String text = grid->Cells(0, 1);
    ASSERT_FALSE(text.empty());

    // The same text drawn by Qt on an image of the grid's ratio at the place the grid's
    // centred layout gives it.
    const QFont font = ToQFont(grid->Font());
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(QStr(text)), h = metrics.height();
    const int left = cell.Left + (cell.Width() - w) / 2, top = cell.Top + (cell.Height() - h) / 2 + 1;
    QImage reference(grid->Canvas()->Image()->size(), QImage::Format_RGB32);
    reference.setDevicePixelRatio(Ratio());
    reference.fill(ToQColor(grid->FixedColor()));
    {
        QPainter p(&reference);
        p.setFont(font);
        p.setPen(ToQColor(grid->Font().Color()));
        p.drawText(QPoint(left, top + metrics.ascent()), QStr(text));
    }
    // Compared inside the cell's frame, device pixel by device pixel.
    const QImage& painted = *grid->Canvas()->Image();
    int differing = 0, inked = 0;
    bool finerThanLogical = false;
    for (int y = Device(cell.Top + 1); y < Device(cell.Bottom - 1); ++y)
        for (int x = Device(cell.Left + 1); x < Device(cell.Right - 1); ++x) {
            differing += painted.pixel(x, y) != reference.pixel(x, y);
            inked += reference.pixel(x, y) != ToQColor(grid->FixedColor()).rgb();
            // Within one logical pixel the device pixels differ: drawn at the device's
            // resolution, not a logical picture enlarged.
            if (x % 2 == 1 && painted.pixel(x, y) != painted.pixel(x - 1, y))
                finerThanLogical = true;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(finerThanLogical);
}

TEST_F(Scaled, TheGridsPictureReachesTheScreenUnscaled)
{
    if (!WholeRatio())
        GTEST_SKIP() << "compared where logical pixels land on whole device pixels";
    TStrColGrid* grid = ShownGrid();
    const QImage shown = grid->Widget()->grab().toImage();
    const QImage& painted = *grid->Canvas()->Image();
    const int border = Device(TStringGrid::BorderWidth);
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            differing += (shown.pixel(x + border, y + border) & 0xFFFFFF) != (painted.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
}

// The main window with every menu the program adds (the challenge's and the history's),
// at each scale: each top-level menu lies whole inside the menu bar, none is pushed behind
// the overflow button, and the window keeps its design size.
TEST_F(Scaled, EveryTopLevelMenuLiesInsideTheMenuBar)
{
    const QSize design = mainform->Widget()->size();
    InstallLab(mainform);
    InstallHistory();
    ShowMain();
    QMenuBar* bar = mainform->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QApplication::processEvents();
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 4);
    QStringList texts;
    for (QAction* menu : menus) {
        texts << menu->text();
        const QRect place = bar->actionGeometry(menu);
        EXPECT_FALSE(place.isEmpty()) << menu->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(place)) << menu->text().toStdString() << " at " << place.x() << "+"
                                                 << place.width() << " in " << bar->width();
    }
    EXPECT_EQ(texts, (QStringList{"ゲーム(&G)", "挑戦(&C)", "記録(&R)", "ヘルプ(&H)"}));
    // Qt's overflow button, shown when a menu does not fit.
    for (const QWidget* button : bar->findChildren<QWidget*>("qt_menubar_ext_button"))
        EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(mainform->Widget()->size(), design);
    RemoveHistory();
}

// The About box at each scale: every label's whole text inside its label, and every label
// inside the panel's bevels.
TEST_F(Scaled, TheAboutBoxShowsItsWholeText)
{
    mainform->About1->Click();
    QApplication::processEvents();
    QWidget* panel = AboutBox->Panel1->Widget();
    for (TLabel* label : {AboutBox->ProductName, AboutBox->Version, AboutBox->Copyright}) {
        const QWidget* shown = label->Widget();
        const int text = shown->fontMetrics().horizontalAdvance(QStr(label->Caption()));
        EXPECT_LE(text, shown->width()) << label->Caption();
        const QRect place(shown->mapTo(panel, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(panel->rect().adjusted(2, 2, -2, -2).contains(place)) << label->Caption() << " ends at " << place.right();
    }
    EXPECT_TRUE(AboutBox->Copyright->Caption().starts_with("開発者　"));
}

// With the main window in the screen's far corner, each dialog opens inside the screen's
// available area at each scale (or, larger than the area, from its top left corner).
struct TDialogCase {
    const char* Name;
    std::function<TForm*()> Form;
};

void PrintTo(const TDialogCase& c, std::ostream* out) { *out << c.Name; }

class DialogAtScale : public Scaled, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(DialogAtScale, OpensInsideTheScreen)
{
    const QRect area = mainform->Widget()->screen()->availableGeometry();
    mainform->Widget()->move(area.right() - 60, area.bottom() - 60);
    QApplication::processEvents();
    TForm* form = GetParam().Form();
    form->Show();
    QApplication::processEvents();
    const QRect frame = form->Widget()->frameGeometry();
    EXPECT_GE(frame.left(), area.left());
    EXPECT_GE(frame.top(), area.top());
    if (frame.width() <= area.width())
        EXPECT_LE(frame.right(), area.right()) << frame.right() << " > " << area.right();
    if (frame.height() <= area.height())
        EXPECT_LE(frame.bottom(), area.bottom()) << frame.bottom() << " > " << area.bottom();
    form->Hide();
}

INSTANTIATE_TEST_SUITE_P(, DialogAtScale,
                         ::testing::Values(TDialogCase{"About", [] { return AboutBox; }},
                                           TDialogCase{"Settings", [] { return SetForm; }},
                                           TDialogCase{"Statistics", [] { return Resultform; }},
                                           TDialogCase{"ShortestTimes", [] { return ShTimeForm; }},
                                           TDialogCase{"Outcome", [] { return MsgForm; }},
                                           TDialogCase{"ChallengeSessions",
                                                       [] {
                                                           auto* form = new TChallengeSessionsForm(mainform, nullptr);
                                                           form->Load();
                                                           return form;
                                                       }}),
                         [](const ::testing::TestParamInfo<TDialogCase>& info) { return std::string(info.param.Name); });

// The progress window opened as the program opens it, on the test's screen of 800 × 600
// (at scale 2, 400 × 300 of the window's own pixels, where the fonts keep their size), in
// each language the game speaks (the language put in use before it opens, as at a start with
// --lang): inside the screen's area, its four tabs' captions whole side by side with no scroll
// arrows, and every text of every chart whole and in sight, the rate axes ending on 100.
struct TLanguageCase {
    const char* Name;
    TLanguage Language;
    QString RateTitle;   // the rate axes' title
};

void PrintTo(const TLanguageCase& c, std::ostream* out) { *out << c.Name; }

class ProgressWindowAtScale : public Scaled, public ::testing::WithParamInterface<TLanguageCase> {
protected:
    void TearDown() override
    {
        // The application object outlives the test: the next one starts in Japanese.
        Application->SetLanguage(TLanguage::Japanese);
        Scaled::TearDown();
    }
};

TEST_P(ProgressWindowAtScale, ShowsEveryTextOfItsChartsWhole)
{
    using namespace std::chrono;
    ASSERT_TRUE(Application->SetLanguage(GetParam().Language));
    InstallHistory();
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    InstalledHistory()->Store().AppendAll(
        WideHistory(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()));
    static_cast<TMenuItem*>(mainform->FindComponent("Charts1"))->Click();
    QWidget* window = ProgressWindowForTesting();
    ASSERT_NE(window, nullptr);
    ChartTexts::Settle();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in " << area.width() << "x"
        << area.height();

    auto* tabs = window->findChild<QTabWidget*>("ChartTabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    ChartTexts::ExpectCaptionsWhole(tabs);

    int rateAxes = 0;
    // Each tab's chart, and the level tab's second one too.
    auto* levelView = window->findChild<QComboBox*>("LevelView");
    ASSERT_NE(levelView, nullptr);
    for (int shown = 0; shown <= tabs->count(); ++shown) {
        const int tab = std::min(shown, tabs->count() - 1);
        if (tab == 4)
            levelView->setCurrentIndex(shown - 4);
        tabs->setCurrentIndex(tab);
        ChartTexts::Settle();
        QChartView* view = nullptr;
        for (QChartView* shown : window->findChildren<QChartView*>())
            if (shown->isVisible())
                view = shown;
        ASSERT_NE(view, nullptr) << tab;
        EXPECT_EQ(ChartTexts::MissingTexts(view), "") << "tab " << tab;
        for (QAbstractAxis* axis : view->chart()->axes()) {
            EXPECT_FALSE(axis->labelsTruncated()) << "tab " << tab << " " << axis->titleText().toStdString();
            const QStringList labels = ChartTexts::AxisLabels(axis);
            EXPECT_GE(labels.size(), 2) << "tab " << tab << " " << axis->titleText().toStdString();
            if (axis->titleText() == GetParam().RateTitle) {
                ++rateAxes;
                EXPECT_EQ(labels.back(), "100") << "tab " << tab;
            }
        }
    }
    EXPECT_EQ(rateAxes, 2);   // the success rate by card count and by display time
    window->close();
    RemoveHistory();
}

INSTANTIATE_TEST_SUITE_P(, ProgressWindowAtScale,
                         ::testing::Values(TLanguageCase{"Japanese", TLanguage::Japanese, "成功率（%）"},
                                           TLanguageCase{"English", TLanguage::English, "Success rate (%)"}),
                         [](const ::testing::TestParamInfo<TLanguageCase>& info) { return std::string(info.param.Name); });
