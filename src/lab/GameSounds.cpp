#include "lab/GameSounds.h"

#include "game/RoundEvents.h"
#include "platform/Sounds.h"
#include "platform/Texts.h"

#include <QCoreApplication>
#include <QEvent>

#include <optional>

namespace {

bool Enabled = true;
// A sound has gone to the port since it was last silenced: only then is there one to stop
// (and a port that has played nothing is not woken for it).
bool Played = false;
// The strongest sound asked for since the last was played; a timer plays it.
std::optional<TSound> Pending;

struct TSoundOfEvent {
    const char* Name;          // in the freedesktop sound theme
    const char* Description;
};

// Short sounds that every desktop's theme has, so that each event has its own.
TSoundOfEvent SoundOf(TSound Sound)
{
    switch (Sound) {
    case TSound::RightCard: return {"audio-volume-change", Texts::Ja("正しいカード")};
    case TSound::WrongCard: return {"dialog-error", Texts::Ja("まちがったカード")};
    case TSound::RoundWon: return {"complete", Texts::Ja("成功")};
    case TSound::NewRecord: return {"message-new-instant", Texts::Ja("新記録")};
    case TSound::LevelUp: return {"message-new-instant", Texts::Ja("レベルアップ")};
    case TSound::NewBestLevel: return {"message-new-instant", Texts::Ja("最高レベル更新")};
    case TSound::RunEnded: return {"service-logout", Texts::Ja("レベルモードの終わり")};
    case TSound::TrialRight: return {"complete", Texts::Ja("正解")};
    case TSound::TrialWrong: return {"dialog-error", Texts::Ja("不正解")};
    }
    return {"bell", ""};
}

// Plays the pending sound when the event posted for it comes.
class TSoundFlush final : public QObject {
public:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        FlushSounds();
        return true;
    }
};

TSoundFlush& Flusher()
{
    static auto* flusher = new TSoundFlush;   // on the game's thread, for the program's life
    return *flusher;
}

} // namespace

String SoundEventName(TSound Sound) { return SoundOf(Sound).Name; }
String SoundDescription(TSound Sound) { return TPhrase(SoundOf(Sound).Description).Shown(); }

void PlaySound(TSound Sound)
{
    if (!Enabled)
        return;
    if (Pending) {
        Pending = std::max(*Pending, Sound);
        return;
    }
    Pending = Sound;
    // After the event under way, and after the repaints it asked for (the card's caption,
    // a trial's end), which Qt posts at this same low priority: the sound is asked for once
    // what it belongs to is on the screen.
    QCoreApplication::postEvent(&Flusher(), new QEvent(QEvent::User), Qt::LowEventPriority);
}

void FlushSounds()
{
    if (!Pending)
        return;
    const TSound sound = *Pending;
    Pending.reset();
    if (!Enabled)
        return;
    SoundPort().Play(SoundEventName(sound), SoundDescription(sound));
    Played = true;
}

void SilenceSounds()
{
    Pending.reset();
    if (Played)
        SoundPort().Silence();
    Played = false;
}

void EnableSounds(bool On)
{
    if (On && !Enabled)
        SoundPort().Prepare();
    if (!On)
        SilenceSounds();
    Enabled = On;
}

void PrepareSounds()
{
    if (Enabled)
        SoundPort().Prepare();
}

int InstallRoundSounds()
{
    TRoundListener listener;
    listener.CardClicked = [](int, bool Right) { PlaySound(Right ? TSound::RightCard : TSound::WrongCard); };
    listener.Ended = [](TRoundEnd End, int32_t NewShortest) {
        if (End == TRoundEnd::Won)
            PlaySound(NewShortest > 0 ? TSound::NewRecord : TSound::RoundWon);
    };
    listener.LevelUp = [](int, bool BeyondBest) { PlaySound(BeyondBest ? TSound::NewBestLevel : TSound::LevelUp); };
    listener.LevelRunEnded = [](int, bool) { PlaySound(TSound::RunEnded); };
    return AddRoundListener(std::move(listener));
}

void RemoveRoundSounds(int Ticket) { RemoveRoundListener(Ticket); }
