#include "lab/ChallengeScreen.h"

#include "game/DesignFont.h"
#include "lab/GameSounds.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "history/ClickTimes.h"
#include "history/HistoryRecorder.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// Asked for when the window first comes up; the window is kept inside the screen.
constexpr int FirstWidth = 960, FirstHeight = 720;
// How long the last trial's outcome stands before the results come.
constexpr int FinishPauseMs = 1500;

const char* const Explanation[] = {
    Texts::Ja("白い丸を押すと、1から9までの数字が5つ、ほんの一瞬だけ表示されます。"),
    Texts::Ja("数字はすぐに白い四角に変わります。小さい数字があった四角から順に押してください。"),
    Texts::Ja("表示中に押しても数えません。まちがえると、その回はそこで終わりです。"),
    Texts::Ja("開始：白い丸・スペース・F2　　全画面：F11　　中止：Esc"),
};

// From the mask on the screen to a press, to the nearest microsecond; a press whose moment comes out
// before the mask (within the stamp's own spread) is 0.
int64_t AnswerUs(TSteadyTime Masked, TSteadyTime Pressed)
{
    return std::max<int64_t>(std::chrono::round<std::chrono::microseconds>(Pressed - Masked).count(), 0);
}

// The strokes of Text centred in R.
void CentreText(TCanvas& Canvas, const TRect& R, const String& Text)
{
    const TRect ink = Canvas.TextInkRect(Text);
    Canvas.TextOut(R.Left + (R.Width() - ink.Width()) / 2 - ink.Left, R.Top + (R.Height() - ink.Height()) / 2 - ink.Top,
                   Text);
}

// The frame around the numeral pressed wrong, for squares of a cell's size.
int WrongFrameWidth(int CellSize) { return std::max(2, CellSize / 16); }
}

TClass TChallengeScreen::StaticClass()
{
    static const TClassInfo info{"TChallengeScreen", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TChallengeScreen::TChallengeScreen(TComponent* AOwner) : TForm(AOwner) {}

void TChallengeScreen::ReadDescription()
{
    SetName("ChallengeScreen");
    SetCaption(Texts::Ja("チャレンジ"));
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetSizeable(ChallengeLeastWidth, ChallengeLeastHeight);
    SetColor(clBlack);
    Board = Make<TPaintBox>("Board", this);
    Board->OnPaint = [this](TObject*) { Paint(); };
    Board->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == TMouseButton::mbLeft)
            Press(X, Y);
    };
    OnResize = [this](TObject*) {
        Board->SetBounds(0, 0, ClientWidth(), ClientHeight());
        FLayout = LayOutChallenge(ClientWidth(), ClientHeight());
        DescribeParts();
    };
    Board->SetAccessibleName(Texts::Ja("チャレンジの画面"));
    OnKeyPreview = [this](TObject*, uint16_t Key, TShiftState, TKeyPosition, bool& Handled) { KeyPreview(Key, Handled); };
    OnClose = [this](TObject*, TCloseAction& Action) {
        // The run ending (終了, a desktop's logout) closes every window, and a window that
        // stays open would keep the run going: the session ends where it stands, unasked.
        if (Application->Terminated()) {
            Action = TCloseAction::caHide;
            if (FSession && OnStopped)
                OnStopped();
            return;
        }
        // The window's close button stops the session as Esc does, after asking (or, after
        // its last trial, goes on to the results); stopping hides the window.
        Action = FSession ? TCloseAction::caNone : TCloseAction::caHide;
        if (FFinishing) {
            Finish();
            return;
        }
        if (FSession && AskToStop() && OnStopped)
            OnStopped();
    };
    SetClientSize(FirstWidth, FirstHeight);
}

void TChallengeScreen::Play(TChallengeSession* Session)
{
    FSession = Session;
    FFinishing = false;
    FState = TState::Ready;
    FTrial = {};
    FNext = 0;
    Board->Invalidate();
    DescribeParts();
    Show();
}

void TChallengeScreen::Stop()
{
    FSession = nullptr;
    FFinishing = false;
    FState = TState::Ready;
    DescribeParts();
    SetFullScreen(false);
    Hide();
}

void TChallengeScreen::KeyPreview(uint16_t Key, bool& Handled)
{
    if (FFinishing && (Key == VK_SPACE || Key == VK_F2 || Key == VK_RETURN || Key == VK_ESCAPE)) {
        Finish();
        Handled = true;
        return;
    }
    switch (Key) {
    case VK_SPACE:
    case VK_F2:
        StartTrial();
        break;
    case VK_F11:
        SetFullScreen(!FullScreen());
        break;
    case VK_ESCAPE:
        if (AskToStop() && OnStopped)
            OnStopped();
        break;
    default:
        return;
    }
    Handled = true;
}

bool TChallengeScreen::AskToStop(const TPhrase& Question)
{
    if (!FSession || FSession->Finished())
        return true;
    return MessageBox(Question + TPhrase(Texts::Ja("\nここまでの結果は記録に残ります。")), Texts::Ja("チャレンジ"),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TChallengeScreen::InvalidateTrial()
{
    for (int cell : FTrial.Cells)
        Board->InvalidateRect(FLayout.Cell(cell));   // a numeral's strokes may pass its square
    Board->InvalidateRect(FLayout.StartCircle);
    Board->InvalidateRect(FLayout.TextLine);
    if (FSession && FSession->Done() == 0)
        Board->InvalidateRect({FLayout.TextLine.Left, FLayout.Grid.Top, FLayout.TextLine.Right, FLayout.Grid.Bottom});
}

void TChallengeScreen::StartTrial()
{
    if (!FSession || FState != TState::Ready || FSession->Finished())
        return;
    // The last trial's sound stops before the numerals show: nothing is heard over a
    // trial's display or its answers.
    SilenceSounds();
    // What the last trial left (and the explanation) goes with the new picture.
    InvalidateTrial();
    const TChallengeDeal deal = DealChallenge();
    FTrial = {};
    FTrial.AnswerUs.emplace();   // the answers are kept to the microsecond
    FTrial.Numerals = deal.Numerals;
    FTrial.Cells = deal.Cells;
    FNext = 0;
    FState = TState::Showing;
    InvalidateTrial();
    DescribeParts();
    FTrial.StartedUtcMs = UtcNowMs();
    // The numerals stand for the trial's time; presses meanwhile wait and are thrown away
    // by their own stamps once the mask is up.
    Application->WaitWithoutInput(FSession->NextDuration(), TApplication::TChange::Fill);
    FTrialWait = Application->WaitCount();
    FState = TState::Answering;
    // The mask: white squares over the numerals, filled at once by the window system where
    // it can, the least work between the display's timed end and the screen; the cells are
    // painted with them or right after (a numeral's strokes may pass its square), in one
    // picture, so that a compositor does not drop the mask's frame for a later one.
    std::vector<TRect> squares;
    for (int cell : FTrial.Cells) {
        squares.push_back(FLayout.Square(cell));
        Board->InvalidateRect(FLayout.Cell(cell));
    }
    FMaskedAt = Board->FillOnScreen(squares, clWhite);
    FMaskPresented = false;
    FBoxesAtMask = TimeInBoxes();
    FTrial.ShownUs = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(FMaskedAt - Application->LastWaitShown()).count());
    DescribeParts();
}

void TChallengeScreen::Press(int X, int Y)
{
    if (FFinishing)
        Finish();
    else if (FState == TState::Ready && FLayout.InStartCircle(X, Y))
        StartTrial();
    else if (FState == TState::Answering)
        Answer(FLayout.CellAt(X, Y));
}

void TChallengeScreen::Answer(int Cell)
{
    const auto found = std::find(FTrial.Cells.begin(), FTrial.Cells.end(), Cell);
    // An empty cell, or a square already gone, is no answer.
    if (Cell < 0 || found == FTrial.Cells.end() || static_cast<size_t>(found - FTrial.Cells.begin()) < FNext)
        return;
    // The press itself, as the window system stamped it: one made while the numerals
    // stood is thrown away. Stamps come in whole milliseconds, so a press stamped in the
    // mask's own millisecond counts.
    const TSteadyTime pressed = LastPressTime().value_or(std::chrono::steady_clock::now());
    const TSteadyTime masked = MaskOnScreen();
    if (pressed + std::chrono::milliseconds(1) <= masked)
        return;
    FTrial.AnswerCells.push_back(Cell);
    // A box that stood meanwhile (Esc's question, a box of the main window's) kept the
    // player from answering: its time is not the player's.
    const int64_t us = AnswerUs(masked + (TimeInBoxes() - FBoxesAtMask), pressed);
    FTrial.AnswerUs->push_back(us);
    FTrial.AnswerMs.push_back(NearestMs(us));
    if (static_cast<size_t>(found - FTrial.Cells.begin()) != FNext) {
        EndTrial(false);
    } else if (++FNext == FTrial.Cells.size()) {
        EndTrial(true);
    } else {
        Board->InvalidateRect(FLayout.Cell(Cell));
        DescribeParts();
    }
}

TSteadyTime TChallengeScreen::MaskOnScreen()
{
    // A compositor shows a committed frame only at a later refresh (on weston's headless
    // output some 10 to 25 ms later), and its report of it comes before any press made
    // after it, on the same connection.
    if (!FMaskPresented && Application->WaitCount() == FTrialWait)
        if (const auto presented = Application->LastChangePresentedAt()) {
            FMaskedAt = *presented;
            FMaskPresented = true;
        }
    return FMaskedAt;
}

void TChallengeScreen::EndTrial(bool Right)
{
    FState = TState::Ready;
    FTrial.Right = Right;
    // The compositor's account of the display (Wayland), in by now, unless another display
    // (the game's, in the main window) came since.
    if (Application->WaitCount() == FTrialWait)
        if (const auto presented = Application->LastPresentedDuration())
            FTrial.PresentedUs = static_cast<int32_t>(presented->count());
    FSession->Record(FTrial);
    FTrial = FSession->Trials().back();
    InvalidateTrial();
    DescribeParts();
    if (OnTrial)
        OnTrial(FTrial);
    // The last trial's outcome stays in sight a moment before the results come (or until a
    // key or a press asks for them).
    if (FSession && FSession->Finished()) {
        FFinishing = true;
        QTimer::singleShot(FinishPauseMs, Widget(), [this, serial = FSession->Serial()] {
            if (FSession && FSession->Serial() == serial)
                Finish();
        });
    }
}

void TChallengeScreen::Finish()
{
    if (!FFinishing)
        return;
    FFinishing = false;
    if (OnFinished)
        OnFinished();
}

TPhrase TChallengeScreen::StatusLine() const
{
    const TPhrase progress(Texts::Ja("%1/%2回"), {IntToStr(FSession->Done()), IntToStr(FSession->Count())});
    return !TrialEnded() ? progress
           : FTrial.Right ? TPhrase(Texts::Ja("正解　%1"), {progress})
                          : TPhrase(Texts::Ja("不正解　%1"), {progress});
}

void TChallengeScreen::DescribeParts()
{
    std::vector<TAccessiblePart> parts;
    if (FState == TState::Ready && FSession) {
        parts.push_back({TAccessibleRole::Text, StatusLine(), FLayout.TextLine, {}});
        if (FSession->Done() == 0) {
            TPhrase explanation = TPhrase(Explanation[0]);
            for (size_t k = 1; k < std::size(Explanation); ++k)
                explanation = explanation + " " + TPhrase(Explanation[k]);
            parts.push_back({TAccessibleRole::Text, explanation,
                             {FLayout.TextLine.Left, FLayout.Grid.Top, FLayout.TextLine.Right, FLayout.Grid.Bottom}, {}});
        }
    }
    // As Paint draws them: the numerals while they stand and those left after a wrong
    // answer, the squares still to press.
    const bool numerals = FState == TState::Showing || (FState == TState::Ready && !FTrial.Right);
    for (size_t k = 0; k < FTrial.Cells.size(); ++k) {
        const int cell = FTrial.Cells[k];
        const String row = IntToStr(cell / ChallengeColumns + 1), column = IntToStr(cell % ChallengeColumns + 1);
        if (FState == TState::Answering && k >= FNext)
            // No action: an answer's time is the press's own stamp, which only an input
            // event carries.
            parts.push_back({TAccessibleRole::Button, TPhrase(Texts::Ja("四角、%1行%2列"), {row, column}),
                             FLayout.Square(cell), {}});
        else if (numerals && (FState == TState::Showing || k >= FNext))
            parts.push_back({TAccessibleRole::Text, IntToStr(FTrial.Numerals[k]), FLayout.Square(cell), {}});
    }
    if (FState == TState::Ready && FSession && !FSession->Finished())
        parts.push_back({TAccessibleRole::Button, Texts::Ja("スタートの白い丸"), FLayout.StartCircle,
                         [this] { StartTrial(); }});
    Board->SetAccessibleParts(std::move(parts));
}

int TChallengeScreen::NumeralHeight(TCanvas& Canvas)
{
    if (FNumeralFor != FLayout.CellSize) {
        // The tallest digit's strokes within a square, less the frame of a wrong answer and
        // a pixel of black on either side.
        const TRect square = FLayout.Square(0);
        const int room = square.Height() - 2 * (WrongFrameWidth(FLayout.CellSize) + 1);
        FNumeralHeight = std::max(8, FLayout.CellSize);
        for (; FNumeralHeight > 8; --FNumeralHeight) {
            UseDesignFont(Canvas.Font(), FNumeralHeight);
            if (Canvas.TextInkRect("0123456789").Height() <= room)
                break;
        }
        FNumeralFor = FLayout.CellSize;
    }
    return FNumeralHeight;
}

void TChallengeScreen::Paint()
{
    TCanvas& canvas = Board->Canvas();
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
    const int cell = FLayout.CellSize;
    canvas.Font().SetColor(clWhite);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);

    if (FState == TState::Ready && FSession) {
        UseDesignFont(canvas.Font(), std::max(14, cell / 4));
        canvas.Font().SetColor(clWhite);
        canvas.TextOut(FLayout.TextLine.Left, FLayout.TextLine.Top, StatusLine().Shown());
        if (FSession->Done() == 0) {
            // The explanation over the empty grid before the first trial, in a size whose
            // lines fit the window.
            std::vector<String> lines;
            for (const char* text : Explanation)
                lines.push_back(TPhrase(text).Shown());
            for (int height = std::max(12, cell / 4); height > 8; --height) {
                UseDesignFont(canvas.Font(), height);
                if (std::all_of(lines.begin(), lines.end(),
                                [&](const String& t) { return canvas.TextWidth(t) <= FLayout.TextLine.Width(); }))
                    break;
            }
            canvas.Font().SetColor(clWhite);
            const int step = canvas.TextHeight("あ") * 3 / 2;
            int y = FLayout.Grid.Top + cell / 2;
            for (const String& text : lines) {
                canvas.TextOut(FLayout.TextLine.Left, y, text);
                y += step;
            }
        }
    }

    // The numerals while they stand, and those left after a wrong answer.
    const bool numerals = FState == TState::Showing || (FState == TState::Ready && !FTrial.Right);
    // A numeral as tall as its mask allows, inside the frame of a wrong answer.
    UseDesignFont(canvas.Font(), NumeralHeight(canvas));
    canvas.Font().SetColor(clWhite);
    for (size_t k = 0; k < FTrial.Cells.size(); ++k) {
        const TRect square = FLayout.Square(FTrial.Cells[k]);
        if (FState == TState::Answering && k >= FNext) {
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(clWhite);
            canvas.FillRect(square);
        } else if (numerals && (FState == TState::Showing || k >= FNext)) {
            if (FTrial.Cells[k] == WrongCell()) {
                // The one pressed wrong: a red frame around its numeral.
                canvas.Brush().SetStyle(TBrushStyle::bsSolid);
                canvas.Brush().SetColor(clRed);
                canvas.FillRect(square);
                canvas.Brush().SetColor(clBlack);
                const int w = WrongFrameWidth(cell);
                canvas.FillRect({square.Left + w, square.Top + w, square.Right - w, square.Bottom - w});
            }
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            CentreText(canvas, square, IntToStr(FTrial.Numerals[k]));
        }
    }

    if (FState == TState::Ready && FSession && !FSession->Finished()) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(clWhite);
        canvas.Pen().SetStyle(TPenStyle::psClear);
        canvas.Ellipse(FLayout.StartCircle.Left, FLayout.StartCircle.Top, FLayout.StartCircle.Right,
                       FLayout.StartCircle.Bottom);
    }
}
