/*
 * Turns the stored history into numbered sessions with their trials, and those into the list's
 * texts and the chart's points. ReadChallengeSessions builds the vector that the other session
 * functions take; MarkMissingTrials and MarkRunningSession then fill in Missing and Running, which
 * ChallengeSessionState reads, so both marks belong before any text is made. Rates and medians are
 * worked out from the trials at each call and not kept.
 */
#include "lab/ChallengeSessions.h"

#include "history/HistoryCheck.h"
#include "history/HistoryCsv.h"
#include "history/HistoryStore.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Texts.h"

#include <algorithm>
#include <map>

static_assert(ChallengeCellCount == HistoryTrialCells, "the history checks a trial's cells against the challenge's grid");

// Session, SessionStartedUtcMs and Planned keep their defaults here; ReadChallengeSessions fills
// them from the session the trial belongs to. A row without Trial yields no cells, numerals or
// place.
TChallengeTrial ChallengeTrialOfRow(const THistoryRow& Row)
{
    TChallengeTrial trial;
    trial.DisplayMs = Row.ShownMs.value_or(0);
    trial.Right = Row.Outcome == THistoryOutcome::Won;
    trial.AnswerMs = Row.ClickMs;
    trial.AnswerUs = Row.ClickUs;
    trial.StartedUtcMs = Row.StartedUtcMs;
    if (Row.Trial) {
        trial.AnswerCells = Row.Trial->AnswerCells;
        trial.Numerals = Row.Trial->Numerals;
        trial.Cells = Row.Trial->Cells;
        // -1 marks a time that was not stored, so that it can't be taken for a measured 0.
        trial.ShownUs = Row.Trial->ShownUs.value_or(-1);
        trial.Place = Row.Trial->Place;
    }
    return trial;
}

std::vector<TStoredChallengeSession> ReadChallengeSessions(THistoryStore& Store, TUnusableRows* Unusable)
{
    TUnusableRows unusable;
    std::vector<TStoredChallengeSession> sessions;
    // Places rather than pointers, because sessions may move its elements as it grows.
    std::map<int64_t, size_t> index;   // session id -> place in sessions
    for (const THistorySession& s : Store.Sessions(&unusable)) {
        index[s.Id] = sessions.size();
        sessions.push_back({s, static_cast<int>(sessions.size()) + 1, {}});
    }
    Store.ForEachTrialRead([&](const THistoryRead& read) {
        if (!read.Usable())
            return unusable.Add(read.Faults);
        const THistoryRow& row = read.Row;
        const auto found = index.find(row.Trial->Session);
        if (found == index.end())
            return unusable.Add({"trials.session", THistoryFault::NoSession});   // nothing to list it under
        TStoredChallengeSession& session = sessions[found->second];
        TChallengeTrial trial = ChallengeTrialOfRow(row);
        // The trial carries the session's number in the list, not its id in the store.
        trial.Session = session.Number;
        trial.SessionStartedUtcMs = session.Session.StartedUtcMs;
        trial.Planned = session.Session.Planned;
        session.Trials.push_back(std::move(trial));
    });
    // Trials are read in the store's order. MarkMissingTrials takes the last one's Place as the
    // highest, so it depends on this sort.
    for (TStoredChallengeSession& s : sessions)
        std::stable_sort(s.Trials.begin(), s.Trials.end(),
                         [](const TChallengeTrial& a, const TChallengeTrial& b) { return a.Place < b.Place; });
    // Replaces whatever the caller's count held; it does not add to it.
    if (Unusable)
        *Unusable = unusable;
    return sessions;
}

void MarkMissingTrials(std::vector<TStoredChallengeSession>& Sessions, const std::vector<TRunSessionAccount>& Unstored)
{
    for (TStoredChallengeSession& s : Sessions) {
        const int last = s.Trials.empty() ? 0 : s.Trials.back().Place;
        // With places 1, 2 and 4 stored of 6 planned, a stopped session misses 4 - 3 = 1 and a
        // finished one 6 - 3 = 3. The places after the last count only when the session is known
        // to have run to its end.
        const int places = s.Session.Finished ? std::max(s.Session.Planned, last) : last;
        s.Missing = std::max(places - static_cast<int>(s.Trials.size()), 0);
    }
    for (const TRunSessionAccount& account : Unstored) {
        const int unstored = account.Played - account.Stored;
        if (unstored <= 0)
            continue;
        // The start time is what ties an account to its session, here as in MarkRunningSession.
        const auto found = std::find_if(Sessions.begin(), Sessions.end(), [&](const TStoredChallengeSession& s) {
            return s.Session.StartedUtcMs == account.StartedUtcMs;
        });
        if (found != Sessions.end()) {
            found->Missing += unstored;
            continue;
        }
        TStoredChallengeSession session;
        session.Session = {0, account.StartedUtcMs, account.UtcOffsetMinutes, account.Planned, false};
        // Continues the numbering of ReadChallengeSessions, where a number is the place in the
        // vector plus one.
        session.Number = static_cast<int>(Sessions.size()) + 1;
        session.Missing = unstored;
        Sessions.push_back(std::move(session));
    }
}

void MarkRunningSession(std::vector<TStoredChallengeSession>& Sessions, int64_t StartedUtcMs)
{
    // Every session is assigned, so a mark from an earlier call is cleared.
    for (TStoredChallengeSession& s : Sessions)
        s.Running = StartedUtcMs != 0 && !s.Session.Finished && s.Session.StartedUtcMs == StartedUtcMs;
}

TPhrase ChallengeSessionState(const TStoredChallengeSession& Session)
{
    // Missing trials come first: they are told even of a finished or running session. An empty
    // phrase means finished with nothing missing.
    if (Session.Missing > 0)
        return TPhrase(Texts::Ja("欠落%1"), {IntToStr(Session.Missing)});
    if (Session.Session.Finished)
        return TPhrase();
    return Session.Running ? Texts::Ja("実施中") : Texts::Ja("中断");
}

std::vector<String> ChallengeSessionRow(const TStoredChallengeSession& Session)
{
    // To the minute: the seconds tell sessions apart no better than their numbers.
    const String when = LocalDateTime(Session.Session.StartedUtcMs, Session.Session.UtcOffsetMinutes).substr(0, 16);
    // The order must match the list's headings, since the form fills its cells by position.
    std::vector<String> row{IntToStr(Session.Number), when, ChallengeSessionState(Session)};
    for (const TChallengeSummary& line : SummariseChallenge(Session.Trials))
        row.push_back(ChallengeRateText(line));
    row.push_back(MedianAnswerText(SummariseWholeChallenge(Session.Trials)));
    return row;
}

std::vector<TSessionsChartPoint> SessionsChartPoints(const std::vector<TStoredChallengeSession>& Sessions)
{
    std::vector<TSessionsChartPoint> points;
    // A display time without trials gives no point, which also avoids dividing by zero; 7 right of
    // 8 gives 87.5.
    for (const TStoredChallengeSession& session : Sessions)
        for (const TChallengeSummary& line : SummariseChallenge(session.Trials))
            if (line.Trials > 0)
                points.push_back({session.Number, line.DisplayMs, 100.0 * line.Right / line.Trials});
    return points;
}

std::vector<TChallengeChartPoint> StudyChartPoints()
{
    std::vector<TChallengeChartPoint> points;
    for (const TPublishedRate& p : PublishedRates)
        points.push_back({p.DisplayMs, -1, static_cast<double>(p.StudentsPercent), static_cast<double>(p.ChimpanzeePercent)});
    return points;
}
