<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ChallengeCharts</name>
    <message>
        <source>表示時間（ms）</source>
        <translation>Display time (ms)</translation>
    </message>
    <message>
        <source>あなた</source>
        <extracomment>The player&apos;s line, named in no legend; the study&apos;s students and chimpanzee stand beside it.</extracomment>
        <translation>You</translation>
    </message>
    <message>
        <source>大学生</source>
        <translation>Students</translation>
    </message>
    <message>
        <source>チンパンジー</source>
        <translation>Chimpanzee</translation>
    </message>
    <message>
        <source>あなた %1 ms</source>
        <extracomment>In the legend: the player&apos;s markers at one display time.</extracomment>
        <translation>You %1 ms</translation>
    </message>
    <message>
        <source>研究</source>
        <extracomment>Under the study&apos;s figures, beside the player&apos;s sessions. Kept short.</extracomment>
        <translation>Study</translation>
    </message>
    <message>
        <source>回（古い順）</source>
        <extracomment>The axis of the player&apos;s sessions, numbered from the oldest.</extracomment>
        <translation>Session (oldest first)</translation>
    </message>
    <message>
        <source>正解率（%）</source>
        <extracomment>The rate of trials answered right.</extracomment>
        <translation>Correct (%)</translation>
    </message>
    <message>
        <source>表示時間ごとの正解率</source>
        <translation>Rate right by display time</translation>
    </message>
    <message>
        <source>セッションごとの正解率</source>
        <translation>Rate right over the sessions</translation>
    </message>
</context>
<context>
    <name>DateAxis</name>
    <message>
        <source>M/d H:mm</source>
        <extracomment>A tick&apos;s date and time of day on a chart&apos;s axis (QDateTime::toString), kept short.</extracomment>
        <translation>M/d H:mm</translation>
    </message>
    <message>
        <source>M/d</source>
        <extracomment>A tick&apos;s date on a chart&apos;s axis (QDateTime::toString), kept short.</extracomment>
        <translation>M/d</translation>
    </message>
    <message>
        <source>yyyy/M/d</source>
        <extracomment>A tick&apos;s date with its year, on an axis across a new year (QDateTime::toString).</extracomment>
        <translation>M/d/yyyy</translation>
    </message>
</context>
<context>
    <name>TProgressWindow</name>
    <message>
        <source>記録のグラフ</source>
        <translation>Progress Charts</translation>
    </message>
    <message>
        <source>まだ履歴がありません。
ラウンドを遊ぶと、ここに成績のグラフが表示されます。</source>
        <translation>No history yet.
Play a round, and charts of your results will appear here.</translation>
    </message>
    <message>
        <source>枚数別の成功率(&amp;1)</source>
        <translation>By card count (&amp;1)</translation>
    </message>
    <message>
        <source>表示時間と成功率(&amp;2)</source>
        <translation>By display time (&amp;2)</translation>
    </message>
    <message>
        <source>記憶時間の推移(&amp;3)</source>
        <translation>Memorising time (&amp;3)</translation>
    </message>
    <message>
        <source>日ごとの回数(&amp;4)</source>
        <translation>Per day (&amp;4)</translation>
    </message>
    <message>
        <source>枚数(&amp;N)：</source>
        <translation>&amp;Number of cards:</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>履歴を読み込めませんでした。
</source>
        <translation>The history could not be read.
</translation>
    </message>
    <message numerus="yes">
        <source>%n 枚</source>
        <translation>
            <numerusform>%n card</numerusform>
            <numerusform>%n cards</numerusform>
        </translation>
    </message>
    <message>
        <source>枚数別の成功率（棒の下は回数：全期間 / 最近7日）</source>
        <translation>Success rate by cards (rounds: all time / last 7 days)</translation>
    </message>
    <message>
        <source>まだ成功・失敗で終わったラウンドがありません。</source>
        <translation>No round has been won or lost yet.</translation>
    </message>
    <message>
        <source>全期間</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>最近7日</source>
        <translation>Last 7 days</translation>
    </message>
    <message numerus="yes">
        <source>%n枚</source>
        <extracomment>Under a bar: the card count. Kept short, the bars are narrow.</extracomment>
        <translation>
            <numerusform>%n card</numerusform>
            <numerusform>%n cards</numerusform>
        </translation>
    </message>
    <message>
        <source>なし</source>
        <extracomment>Under a bar: no round in the last 7 days. Kept short.</extracomment>
        <translation>–</translation>
    </message>
    <message>
        <source>成功率（%）</source>
        <translation>Success rate (%)</translation>
    </message>
    <message>
        <source>%1 %2：%3（%4回中%5回成功）</source>
        <extracomment>The bar under the mouse: its period, card count, rate, rounds played (%4) and won (%5).</extracomment>
        <translation>%1, %2: %3 (%5 of %4 won)</translation>
    </message>
    <message>
        <source>%1 %2：ラウンドなし</source>
        <extracomment>The bar under the mouse, of a period with no round: its period and card count.</extracomment>
        <translation>%1, %2: no rounds</translation>
    </message>
    <message numerus="yes">
        <source>時間一定モード %n 枚：表示時間ごとの成功率</source>
        <translation>
            <numerusform>Fixed time, %n card: success by display time</numerusform>
            <numerusform>Fixed time, %n cards: success by display time</numerusform>
        </translation>
    </message>
    <message>
        <source>時間一定モードで終わったラウンドがまだありません。</source>
        <translation>No round in the fixed-time mode has ended yet.</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>Success rate</translation>
    </message>
    <message>
        <source>表示時間（秒）</source>
        <translation>Display time (s)</translation>
    </message>
    <message>
        <source>表示 %1 秒：%2（%3回中%4回成功）</source>
        <extracomment>The point under the mouse: its display time, rate, rounds played (%3) and won (%4).</extracomment>
        <translation>Shown %1 s: %2 (%4 of %3 won)</translation>
    </message>
    <message numerus="yes">
        <source>時間計測モード %n 枚：成功したラウンドの記憶時間</source>
        <translation>
            <numerusform>Timed, %n card: memorising time of won rounds</numerusform>
            <numerusform>Timed, %n cards: memorising time of won rounds</numerusform>
        </translation>
    </message>
    <message>
        <source>時間計測モードで成功したラウンドがまだありません。</source>
        <translation>No round won in the timed mode yet.</translation>
    </message>
    <message>
        <source>記憶時間</source>
        <translation>Memorising time</translation>
    </message>
    <message>
        <source>最短記録 %1 秒</source>
        <extracomment>In the legend: the line of the shortest memorising time, in seconds.</extracomment>
        <translation>Best %1 s</translation>
    </message>
    <message>
        <source>記憶時間（秒）</source>
        <translation>Memorising time (s)</translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>%1：%2 秒</source>
        <extracomment>The point under the mouse: when the round was played, its memorising time in seconds.</extracomment>
        <translation>%1: %2 s</translation>
    </message>
    <message>
        <source>yyyy/M/d H:mm</source>
        <extracomment>The date and time of a round under the mouse (QDateTime::toString).</extracomment>
        <translation>M/d/yyyy H:mm</translation>
    </message>
    <message>
        <source>日ごとのラウンド数（最近4週間、成功と失敗）</source>
        <translation>Rounds per day (last 4 weeks, won and lost)</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>失敗</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>M/d</source>
        <extracomment>A day&apos;s date under its bar (QDateTime::toString), kept short.</extracomment>
        <translation>M/d</translation>
    </message>
    <message>
        <source>ラウンド数</source>
        <translation>Rounds</translation>
    </message>
    <message numerus="yes">
        <source>%1：%n回（成功 %2、失敗 %3）</source>
        <extracomment>The day under the mouse: its date, its rounds (%n), won (%2) and lost (%3).</extracomment>
        <translation>
            <numerusform>%1: %n round (won %2, lost %3)</numerusform>
            <numerusform>%1: %n rounds (won %2, lost %3)</numerusform>
        </translation>
    </message>
    <message>
        <source>yyyy/M/d</source>
        <extracomment>A day&apos;s date under the mouse (QDateTime::toString).</extracomment>
        <translation>M/d/yyyy</translation>
    </message>
    <message>
        <source>レベル(&amp;5)</source>
        <translation>Levels (&amp;5)</translation>
    </message>
    <message>
        <source>レベルモードで終わったラウンドがまだありません。</source>
        <translation>No round of the level mode has ended yet.</translation>
    </message>
    <message>
        <source>日ごとの最高レベル（最近4週間）</source>
        <translation>Best level per day (last 4 weeks)</translation>
    </message>
    <message>
        <source>最高レベル</source>
        <translation>Best level</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>%1：最高レベル %2</source>
        <extracomment>The day under the mouse: its date and the highest level played that day.</extracomment>
        <translation>%1: best level %2</translation>
    </message>
    <message>
        <source>%1：レベルモードなし</source>
        <translation>%1: no level mode</translation>
    </message>
    <message numerus="yes">
        <source>回ごとのラウンド数（最近%n回、成功と失敗）</source>
        <translation>
            <numerusform>Rounds per run (the last run, won and lost)</numerusform>
            <numerusform>Rounds per run (the last %n runs, won and lost)</numerusform>
        </translation>
    </message>
    <message>
        <source>回</source>
        <translation>Run</translation>
    </message>
    <message numerus="yes">
        <source>第%1回（%2）：%n回（成功 %3、失敗 %4）、レベル %5</source>
        <extracomment>The run under the mouse: its number, when it began, its rounds (%n), won (%3), lost (%4) and the level reached (%5).</extracomment>
        <translation>
            <numerusform>Run %1 (%2): %n round (won %3, lost %4), level %5</numerusform>
            <numerusform>Run %1 (%2): %n rounds (won %3, lost %4), level %5</numerusform>
        </translation>
    </message>
    <message>
        <source>グラフ(&amp;V)：</source>
        <translation>&amp;View:</translation>
    </message>
    <message>
        <source>日ごとの最高レベル</source>
        <translation>Best level per day</translation>
    </message>
    <message>
        <source>回ごとのラウンド数</source>
        <translation>Rounds per run</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>すでに起動されています</source>
        <translation>Kivora is already running</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>開発者&#x3000;Kivora チーム</source>
        <translation>By the Kivora team</translation>
    </message>
    <message>
        <source>枚数：</source>
        <translation>Cards:</translation>
    </message>
    <message>
        <source>枚</source>
        <translation>cards</translation>
    </message>
    <message>
        <source>設定の枚数が1から16までになっていません！</source>
        <translation>The number of cards in the settings is not between 1 and 16!</translation>
    </message>
    <message>
        <source>設定の数字の範囲が枚数より狭くなっています！</source>
        <translation>The range of numbers in the settings is smaller than the number of cards!</translation>
    </message>
    <message>
        <source>時間一定モード</source>
        <translation>Fixed-time mode</translation>
    </message>
    <message>
        <source>時間計測モード</source>
        <translation>Timed mode</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>スタート(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>成績表(&amp;T)...</source>
        <translation>S&amp;tatistics...</translation>
    </message>
    <message>
        <source>最短時間(&amp;B)...</source>
        <translation>&amp;Best times...</translation>
    </message>
    <message>
        <source>オプション(&amp;O)...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>もう一度</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>枚数変更</source>
        <translation>Cards...</translation>
    </message>
    <message>
        <source>枚数は整数で入力して下さい！</source>
        <translation>Enter the number of cards as a whole number!</translation>
    </message>
    <message>
        <source>枚数は2から16まで入力して下さい！</source>
        <translation>Enter a number of cards from 2 to 16!</translation>
    </message>
    <message>
        <source>枚数の変更</source>
        <translation>Number of cards</translation>
    </message>
    <message>
        <source>枚数を入力して下さい。</source>
        <translation>Enter the number of cards.</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>かくす</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>失敗</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>表示時間：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>表示モード</source>
        <translation>Display mode</translation>
    </message>
    <message>
        <source>時間一定</source>
        <translation>Fixed time</translation>
    </message>
    <message>
        <source>時間計測</source>
        <translation>Timed</translation>
    </message>
    <message>
        <source>表示する数字は1から順番にする</source>
        <translation>Numbers from 1 in order</translation>
    </message>
    <message>
        <source>CellParams で指定されたフォント名が Fonts に登録されていません</source>
        <translation>The font name given in CellParams is not in Fonts</translation>
    </message>
    <message>
        <source>範囲が不正です</source>
        <translation>The range is not valid</translation>
    </message>
    <message>
        <source>フォント名は空にできません</source>
        <translation>A font name cannot be empty</translation>
    </message>
    <message>
        <source>このフォント名はすでに使用されています</source>
        <translation>This font name is already in use</translation>
    </message>
    <message>
        <source>
ゲームはこのまま続けられます。履歴に残せなかったラウンドは覚えておき、次のラウンドのときと終了のときにまた書き込みを試みます。</source>
        <translation>
You can go on playing. The rounds the history could not take are kept in memory and tried again with the next round and when the game ends.</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>チャレンジ</source>
        <translation>Challenge</translation>
    </message>
    <message>
        <source>マスク</source>
        <translation>Masking</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>開始(UTC)</source>
        <translation>Started (UTC)</translation>
    </message>
    <message>
        <source>開始(現地時刻)</source>
        <translation>Started (local time)</translation>
    </message>
    <message>
        <source>UTCとの差(分)</source>
        <translation>UTC offset (min)</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>枚数</source>
        <translation>Cards</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Lowest</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Highest</translation>
    </message>
    <message>
        <source>表示・記憶時間(ms)</source>
        <translation>Display or memorising time (ms)</translation>
    </message>
    <message>
        <source>正解枚数</source>
        <translation>Cards right</translation>
    </message>
    <message>
        <source>クリック時刻(ms)</source>
        <translation>Click times (ms)</translation>
    </message>
    <message>
        <source>クリック時刻(μs)</source>
        <translation>Click times (μs)</translation>
    </message>
    <message>
        <source>新記録</source>
        <translation>New record</translation>
    </message>
    <message>
        <source>セッション</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>セッション内の順</source>
        <translation>Place in session</translation>
    </message>
    <message>
        <source>実測表示時間(μs)</source>
        <translation>Measured display time (μs)</translation>
    </message>
    <message>
        <source>表示した数字</source>
        <translation>Numerals shown</translation>
    </message>
    <message>
        <source>数字のマス</source>
        <translation>Numeral cells</translation>
    </message>
    <message>
        <source>答えたマス</source>
        <translation>Cells answered</translation>
    </message>
    <message>
        <source>画面上の表示時間(μs)</source>
        <translation>Display time on screen (μs)</translation>
    </message>
    <message>
        <source>1から順</source>
        <translation>From 1</translation>
    </message>
    <message>
        <source>範囲から</source>
        <translation>From a range</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>CSVに書き出す</source>
        <translation>Export to CSV</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>履歴を消去してもよろしいですか？
ゲームの履歴とチャレンジの結果が消えます。
（成績表と最短時間はそのままです。）</source>
        <translation>Delete the history?
The game&apos;s rounds and the challenge&apos;s results will be deleted.
(The statistics and the best times stay.)</translation>
    </message>
    <message>
        <source>
実施中のチャレンジは残ります。</source>
        <translation>
The challenge under way stays.</translation>
    </message>
    <message>
        <source>履歴を消去</source>
        <translation>Delete history</translation>
    </message>
    <message>
        <source>記録(&amp;R)</source>
        <translation>&amp;Records</translation>
    </message>
    <message>
        <source>グラフ(&amp;G)...</source>
        <translation>&amp;Graphs...</translation>
    </message>
    <message>
        <source>CSVに書き出す(&amp;E)...</source>
        <translation>&amp;Export to CSV...</translation>
    </message>
    <message>
        <source>履歴を消去(&amp;D)...</source>
        <translation>&amp;Delete history...</translation>
    </message>
    <message>
        <source>シンボリックリンクです</source>
        <translation>it is a symbolic link</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>書き込みが許されていません</source>
        <translation>writing is not permitted</translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation>another program is using it</translation>
    </message>
    <message>
        <source>ファイルが壊れています</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation>a folder of the same name is in the way</translation>
    </message>
    <message>
        <source>開けません</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>読み書きに失敗しました</source>
        <translation>reading or writing failed</translation>
    </message>
    <message>
        <source>書き込めません</source>
        <translation>cannot be written</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>消去できません</source>
        <translation>cannot be cleared</translation>
    </message>
    <message>
        <source>約80%</source>
        <translation>≈80%</translation>
    </message>
    <message>
        <source>約40%</source>
        <translation>≈40%</translation>
    </message>
    <message>
        <source>表示時間</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>あなた</source>
        <translation>You</translation>
    </message>
    <message>
        <source>大学生</source>
        <translation>Students</translation>
    </message>
    <message>
        <source>チンパンジー</source>
        <translation>Chimpanzee</translation>
    </message>
    <message>
        <source>チャレンジの結果</source>
        <translation>Challenge results</translation>
    </message>
    <message>
        <source>大学生とチンパンジーは Inoue &amp; Matsuzawa (2007) の結果。
練習を重ねた人はチンパンジーと同じくらいできた
(Silberberg &amp; Kearns, 2009)。</source>
        <translation>Students and chimpanzee: Inoue &amp; Matsuzawa (2007).
People who practised did as well as the chimpanzee
(Silberberg &amp; Kearns, 2009).</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>最初の答え
（中央値）</source>
        <translation>First answer
(median)</translation>
    </message>
    <message>
        <source>白い丸を押すと、1から9までの数字が5つ、ほんの一瞬だけ表示されます。</source>
        <translation>Press the white circle: five numerals from 1 to 9 appear for just a moment.</translation>
    </message>
    <message>
        <source>数字はすぐに白い四角に変わります。小さい数字があった四角から順に押してください。</source>
        <translation>They soon turn into white squares. Press the squares in the order of their numerals, smallest first.</translation>
    </message>
    <message>
        <source>表示中に押しても数えません。まちがえると、その回はそこで終わりです。</source>
        <translation>Presses while the numerals show do not count. A wrong square ends the trial.</translation>
    </message>
    <message>
        <source>開始：白い丸・スペース・F2&#x3000;&#x3000;全画面：F11&#x3000;&#x3000;中止：Esc</source>
        <translation>Start: white circle, Space, F2    Full screen: F11    Stop: Esc</translation>
    </message>
    <message>
        <source>
ここまでの結果は記録に残ります。</source>
        <translation>
The results so far are kept.</translation>
    </message>
    <message>
        <source>回</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>チャレンジを中止しますか？</source>
        <translation>Stop the challenge?</translation>
    </message>
    <message>
        <source>実施中</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>これまでの結果</source>
        <translation>Results so far</translation>
    </message>
    <message>
        <source>各表示時間の正解率（正解/回数）と、最初の答えまでの時間の中央値。</source>
        <translation>Rate right at each display time (right/trials) and the median time to the first answer.</translation>
    </message>
    <message>
        <source>結果を見る(&amp;O)</source>
        <translation>&amp;Open results</translation>
    </message>
    <message>
        <source>まだチャレンジの記録がありません。
挑戦 → チャレンジ開始 で遊ぶと、ここに結果が並びます。</source>
        <translation>No challenge has been played yet.
Play one with Challenge → Start challenge and its results appear here.</translation>
    </message>
    <message>
        <source>挑戦(&amp;C)</source>
        <translation>&amp;Challenge</translation>
    </message>
    <message>
        <source>チャレンジ開始(&amp;S)</source>
        <translation>&amp;Start challenge</translation>
    </message>
    <message>
        <source>チャレンジ中止(&amp;Q)</source>
        <translation>&amp;Quit challenge</translation>
    </message>
    <message>
        <source>マスク方式で遊ぶ(&amp;M)</source>
        <translation>Play with &amp;masking</translation>
    </message>
    <message>
        <source>これまでの結果(&amp;R)...</source>
        <translation>&amp;Results so far...</translation>
    </message>
    <message>
        <source>マスクモード</source>
        <translation>Masking mode</translation>
    </message>
    <message>
        <source>実施中のチャレンジを中止して、はじめからやり直しますか？</source>
        <translation>Stop the challenge under way and start again from the beginning?</translation>
    </message>
    <message>
        <source>言語の選択を次回のために保存できませんでした。
%1</source>
        <translation>The choice of language could not be kept for the next start.
%1</translation>
    </message>
    <message>
        <source>不明なエラーが発生しました</source>
        <translation>An unknown error occurred</translation>
    </message>
    <message>
        <source>固定列の数が多すぎます</source>
        <translation>Too many fixed columns</translation>
    </message>
    <message>
        <source>固定行の数が多すぎます</source>
        <translation>Too many fixed rows</translation>
    </message>
    <message>
        <source>グリッドのインデックスが範囲を超えています</source>
        <translation>The grid index is out of range</translation>
    </message>
    <message>
        <source>作成できません</source>
        <translation>cannot be created</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限を超えています</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>access is not permitted</translation>
    </message>
    <message>
        <source>操作が許可されていません</source>
        <translation>the operation is not permitted</translation>
    </message>
    <message>
        <source>途中のフォルダーがフォルダーではありません</source>
        <translation>a folder on the way is not a folder</translation>
    </message>
    <message>
        <source>入出力エラーが起きました</source>
        <translation>an input/output error occurred</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーがありません</source>
        <translation>there is no such file or folder</translation>
    </message>
    <message>
        <source>シンボリックリンクがループしています</source>
        <translation>symbolic links go round in a loop</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>成績表</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>今回</source>
        <translation>This run</translation>
    </message>
    <message>
        <source>トータル</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>その他の記録</source>
        <translation>Other records</translation>
    </message>
    <message>
        <source>成績表をクリアしてもよろしいですか？</source>
        <translation>Clear the statistics?</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>最短時間</source>
        <translation>Best times</translation>
    </message>
    <message>
        <source>表示する数字</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>総合</source>
        <translation>All</translation>
    </message>
    <message>
        <source>小さい順</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>時間(秒)</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>最短時間をクリアしてもよろしいですか？</source>
        <translation>Clear the best times?</translation>
    </message>
    <message>
        <source>%1 のコントロールは作れません</source>
        <translation>A control of class %1 cannot be made</translation>
    </message>
    <message>
        <source>%1 はコントロールではありません</source>
        <translation>%1 is not a control</translation>
    </message>
    <message>
        <source>オブジェクト %1 のイベント %2 に対するハンドラはありません</source>
        <translation>There is no handler for the event %2 of the object %1</translation>
    </message>
    <message>
        <source>%1 オブジェクトは受け入れられません</source>
        <translation>A %1 object cannot be taken</translation>
    </message>
    <message>
        <source>%1
起動中のプログラム（プロセス ID %2）が応答しません。必要なら終了させてください。</source>
        <translation>%1
The running game (process ID %2) does not answer. End it if need be.</translation>
    </message>
    <message numerus="yes">
        <source>枚数：%n枚</source>
        <translation>
            <numerusform>%n card</numerusform>
            <numerusform>%n cards</numerusform>
        </translation>
    </message>
    <message>
        <source>%1  時間：%2 秒</source>
        <translation>%1  Time: %2 s</translation>
    </message>
    <message>
        <source>%1 時間：%2 秒</source>
        <translation>%1  Time: %2 s</translation>
    </message>
    <message>
        <source>ヘルプを表示するプログラムが見つかりませんでした。
ヘルプのページ：%1</source>
        <translation>No program to show the help was found.
The help page: %1</translation>
    </message>
    <message>
        <source>成功&#x3000;新記録(%1 秒)</source>
        <translation>Success  New record (%1 s)</translation>
    </message>
    <message>
        <source>枚数は2から16までで入力して下さい！</source>
        <translation>Enter a number of cards from 2 to 16!</translation>
    </message>
    <message>
        <source>時間は数字で入力して下さい！</source>
        <translation>Enter the time as a number!</translation>
    </message>
    <message>
        <source>時間は0以上で入力して下さい！</source>
        <translation>Enter a time of 0 or more!</translation>
    </message>
    <message>
        <source>時間は3276.7以下で入力して下さい！</source>
        <translation>Enter a time of 3276.7 or less!</translation>
    </message>
    <message>
        <source>%1.Col の値が 0 を下まわりました</source>
        <translation>The value of %1.Col went below 0</translation>
    </message>
    <message>
        <source>%1.Row の値が 0 を下まわりました</source>
        <translation>The value of %1.Row went below 0</translation>
    </message>
    <message>
        <source>%1.FontWidth の値が範囲を超えました</source>
        <translation>The value of %1.FontWidth is out of range</translation>
    </message>
    <message>
        <source>履歴ファイル %1 は Kivora の履歴ではないため、%2 に移して新しい履歴を始めました。</source>
        <translation>The history file %1 is not a Kivora history: it was moved to %2 and a new history begun.</translation>
    </message>
    <message>
        <source>履歴ファイル %1 が壊れていたため、%2 に移して新しい履歴を始めました。</source>
        <translation>The history file %1 was damaged: it was moved to %2 and a new history begun.</translation>
    </message>
    <message>
        <source>グラフを表示できません（%1）</source>
        <translation>The graphs cannot be shown (%1)</translation>
    </message>
    <message>
        <source>Kivora履歴-%1.csv</source>
        <translation>Kivora-history-%1.csv</translation>
    </message>
    <message>
        <source>履歴を最後まで読めなかったため、CSVファイル %1 は作りませんでした。</source>
        <translation>The history could not be read to its end, so the CSV file %1 was not made.</translation>
    </message>
    <message>
        <source>履歴をCSVファイルに書き出しました：
%1</source>
        <translation>The history was exported to the CSV file:
%1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を%2（%3）</source>
        <translation>The history file %1 %2 (%3)</translation>
    </message>
    <message>
        <source>履歴%1</source>
        <translation>History: %1</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を開けません（同じ名前のフォルダーがあります）</source>
        <translation>The history file %1 cannot be opened (a folder of the same name is in the way)</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を開けません（新しい版のゲームが作った形式です）</source>
        <translation>The history file %1 cannot be opened (a newer version of the game made it)</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を開けません（Kivora の履歴ではありません）</source>
        <translation>The history file %1 cannot be opened (it is not a Kivora history)</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を %2 に移せません（%3）</source>
        <translation>The history file %1 cannot be moved to %2 (%3)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1/%2回</source>
        <translation>%1/%2</translation>
    </message>
    <message>
        <source>正解&#x3000;%1</source>
        <translation>Right  %1</translation>
    </message>
    <message>
        <source>不正解&#x3000;%1</source>
        <translation>Wrong  %1</translation>
    </message>
    <message>
        <source>履歴を読み込めませんでした。
%1</source>
        <translation>The history could not be read.
%1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は正しいコンポーネント名ではありません</source>
        <translation>&apos;%1&apos; is not a valid component name</translation>
    </message>
    <message>
        <source>%1 という名前のコンポーネントはすでに存在します</source>
        <translation>A component named %1 already exists</translation>
    </message>
    <message>
        <source>%1 を %2 に代入できません</source>
        <translation>A %1 cannot be assigned to a %2</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>The list index is out of range (%1)</translation>
    </message>
    <message>
        <source>ファイル %1 を%2（%3）</source>
        <translation>The file %1 %2 (%3)</translation>
    </message>
    <message>
        <source>ファイル %1 を読み込めません（%2 バイトの記録に対して %3 バイトしかありません）</source>
        <translation>The file %1 cannot be read (%3 bytes where a record has %2)</translation>
    </message>
    <message>
        <source>システムのエラー %1：%2</source>
        <translation>system error %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は正しい数値ではありません</source>
        <translation>&apos;%1&apos; is not a valid number</translation>
    </message>
    <message>
        <source>今回：%1</source>
        <translation>This run:%1</translation>
    </message>
    <message>
        <source>勝ち：&#x3000;&#x3000;%1</source>
        <translation>Wins:  %1</translation>
    </message>
    <message>
        <source>負け：&#x3000;&#x3000;%1</source>
        <translation>Losses:  %1</translation>
    </message>
    <message>
        <source>トータル：%1</source>
        <translation>Total:%1</translation>
    </message>
    <message>
        <source>連勝：&#x3000;&#x3000;%1</source>
        <translation>Most wins in a row:  %1</translation>
    </message>
    <message>
        <source>連敗：&#x3000;&#x3000;%1</source>
        <translation>Most losses in a row:  %1</translation>
    </message>
    <message numerus="yes">
        <source>現在：&#x3000;&#x3000;%n 連敗</source>
        <translation>
            <numerusform>Now:  %n loss in a row</numerusform>
            <numerusform>Now:  %n losses in a row</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>現在：&#x3000;&#x3000;%n 連勝</source>
        <translation>
            <numerusform>Now:  %n win in a row</numerusform>
            <numerusform>Now:  %n wins in a row</numerusform>
        </translation>
    </message>
    <message>
        <source>最高クリア枚数：&#x3000;&#x3000;%1</source>
        <translation>Most cards cleared:  %1</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>レベルの回</source>
        <translation>Level run</translation>
    </message>
    <message>
        <source>レベルモード(&amp;L)</source>
        <translation>&amp;Level mode</translation>
    </message>
    <message>
        <source>レベルモードを終えますか？
実施中の回はレベル %1 で終わります。</source>
        <translation>Leave the level mode?
The run under way ends at level %1.</translation>
    </message>
    <message>
        <source>レベルモード</source>
        <translation>Level mode</translation>
    </message>
    <message>
        <source>レベルモードの結果</source>
        <translation>Level run</translation>
    </message>
    <message>
        <source>到達レベル</source>
        <translation>Level reached</translation>
    </message>
    <message>
        <source>これまでの最高</source>
        <translation>Best so far</translation>
    </message>
    <message>
        <source>新記録！</source>
        <translation>New best!</translation>
    </message>
    <message>
        <source>到達レベル：%1</source>
        <translation>Level reached: %1</translation>
    </message>
    <message>
        <source>これまでの最高：レベル %1</source>
        <translation>Best of all runs: level %1</translation>
    </message>
    <message>
        <source>レベル %1&#x3000;ミス %2/%3</source>
        <translation>Level %1  Misses %2/%3</translation>
    </message>
    <message>
        <source>レベルモード：成功</source>
        <translation>Level mode: won</translation>
    </message>
    <message>
        <source>レベルモード：失敗</source>
        <translation>Level mode: lost</translation>
    </message>
    <message>
        <source>整数でない</source>
        <translation>not a whole number</translation>
    </message>
    <message>
        <source>範囲外</source>
        <translation>out of range</translation>
    </message>
    <message>
        <source>知らない値</source>
        <translation>unknown value</translation>
    </message>
    <message>
        <source>数の並びでない</source>
        <translation>not a list of numbers</translation>
    </message>
    <message>
        <source>個数が合わない</source>
        <translation>wrong number of entries</translation>
    </message>
    <message>
        <source>クリック時刻の形でない</source>
        <translation>not packed click times</translation>
    </message>
    <message>
        <source>ラウンドの行がない</source>
        <translation>its round is missing</translation>
    </message>
    <message>
        <source>チャレンジのラウンドでない</source>
        <translation>not a challenge round</translation>
    </message>
    <message>
        <source>セッションがない</source>
        <translation>its session is missing</translation>
    </message>
    <message>
        <source>%1、%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1：%2（%3 行）</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>履歴の %n 行は使えない値があるため除きました（%1）。</source>
        <translation>
            <numerusform>%n row of the history holds values that cannot be used and is left out (%1).</numerusform>
            <numerusform>%n rows of the history hold values that cannot be used and are left out (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>履歴ファイルは読み取り専用で開いています。新しいラウンドは記録されません。</source>
        <translation>The history file is open read-only: new rounds will not be kept.</translation>
    </message>
    <message>
        <source>使えない値</source>
        <translation>Unusable values</translation>
    </message>
    <message>
        <source>履歴ファイル %1 を開けません（古い形式のファイルで、書き込みが許されていません）</source>
        <translation>Cannot open the history file %1 (an older layout, and writing is not allowed)</translation>
    </message>
    <message>
        <source>Kivora のアイコン</source>
        <translation>Kivora icon</translation>
    </message>
    <message>
        <source>伏せたカード、%1行%2列</source>
        <translation>hidden card, row %1, column %2</translation>
    </message>
    <message>
        <source>カードなし、%1行%2列</source>
        <translation>no card, row %1, column %2</translation>
    </message>
    <message>
        <source>残っていたカード %1</source>
        <translation>card left: %1</translation>
    </message>
    <message>
        <source>チャレンジの画面</source>
        <translation>challenge screen</translation>
    </message>
    <message>
        <source>四角、%1行%2列</source>
        <translation>square, row %1, column %2</translation>
    </message>
    <message>
        <source>スタートの白い丸</source>
        <translation>start circle</translation>
    </message>
    <message>
        <source>表示時間ごとの結果</source>
        <translation>Results by display time</translation>
    </message>
    <message>
        <source>チャレンジのセッション</source>
        <translation>Challenge sessions</translation>
    </message>
    <message>
        <source>最短時間（%1〜%2枚）</source>
        <translation>Best times, %1 to %2 cards</translation>
    </message>
    <message>
        <source>レベルモードのラウンドでない</source>
        <translation>not a round of the level mode</translation>
    </message>
    <message>
        <source>欠落%1</source>
        <translation>%1 missing</translation>
    </message>
    <message>
        <source>メモリーが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>正しいカード</source>
        <translation>Right card</translation>
    </message>
    <message>
        <source>まちがったカード</source>
        <translation>Wrong card</translation>
    </message>
    <message>
        <source>レベルアップ</source>
        <translation>Level up</translation>
    </message>
    <message>
        <source>最高レベル更新</source>
        <translation>New best level</translation>
    </message>
    <message>
        <source>レベルモードの終わり</source>
        <translation>End of the level run</translation>
    </message>
    <message>
        <source>正解</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>不正解</source>
        <translation>Wrong</translation>
    </message>
    <message>
        <source>効果音(&amp;E)</source>
        <translation>Sound &amp;effects</translation>
    </message>
</context>
</TS>
