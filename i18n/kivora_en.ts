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
        <source>日ごとのラウンド数(&amp;4)</source>
        <translation>Rounds per day (&amp;4)</translation>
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
        <translation>none</translation>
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
</context>
<context>
    <name>Texts</name>
    <message>
        <source> のコントロールは作れません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> はコントロールではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オブジェクト </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> のイベント </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> に対するハンドラはありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> オブジェクトは受け入れられません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すでに起動されています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
起動中のプログラム（プロセス ID </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>）が応答しません。必要なら終了させてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開発者&#x3000;Kivora チーム</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定の枚数が1から16までになっていません！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定の数字の範囲が枚数より狭くなっています！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  時間：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間一定モード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間計測モード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 時間：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スタート(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成績表(&amp;T)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最短時間(&amp;B)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オプション(&amp;O)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプを表示するプログラムが見つかりませんでした。
ヘルプのページ：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>結果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>もう一度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数は整数で入力して下さい！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数は2から16まで入力して下さい！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数の変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数を入力して下さい。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スタート</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>かくす</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失敗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;新記録(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 秒)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2から16まで</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3276.7以下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示時間：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示モード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間一定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間計測</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示する数字は1から順番にする</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間は</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数は</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>で入力して下さい！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellParams で指定されたフォント名が Fonts に登録されていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>範囲が不正です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.Col の値が 0 を下まわりました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.Row の値が 0 を下まわりました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.FontWidth の値が範囲を超えました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォント</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォント名は空にできません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このフォント名はすでに使用されています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴ファイル </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> は Kivora の履歴ではないため、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> が壊れていたため、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> に移して新しい履歴を始めました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
ゲームはこのまま続けられます。このラウンドは履歴に残りませんが、次のラウンドからまた記録を試みます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チャレンジ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マスク</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>番号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開始(UTC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開始(現地時刻)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTCとの差(分)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>種類</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>モード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>枚数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示・記憶時間(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正解枚数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリック時刻(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新記録</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>セッション</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>セッション内の順</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>実測表示時間(μs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示した数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字のマス</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>答えたマス</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面上の表示時間(μs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1から順</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>範囲から</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>はい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>グラフを表示できません（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSVに書き出す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/Kivora履歴-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を最後まで読めなかったため、CSVファイル </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> は作りませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴をCSVファイルに書き出しました：
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を消去してもよろしいですか？
ゲームの履歴とチャレンジの結果が消えます。
（成績表と最短時間はそのままです。）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
実施中のチャレンジは残ります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>記録(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>グラフ(&amp;G)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSVに書き出す(&amp;E)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を消去(&amp;D)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シンボリックリンクです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>書き込みが許されていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが壊れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開けません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み書きに失敗しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を開けません（同じ名前のフォルダーがあります）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を開けません（新しい版のゲームが作った形式です）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を開けません（Kivora の履歴ではありません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> に移せません（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>書き込めません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消去できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>約80%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>約40%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示時間</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>あなた</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大学生</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チンパンジー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チャレンジの結果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大学生とチンパンジーは Inoue &amp; Matsuzawa (2007) の結果。
練習を重ねた人はチンパンジーと同じくらいできた
(Silberberg &amp; Kearns, 2009)。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>あ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最初の答え
（中央値）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>白い丸を押すと、1から9までの数字が5つ、ほんの一瞬だけ表示されます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字はすぐに白い四角に変わります。小さい数字があった四角から順に押してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示中に押しても数えません。まちがえると、その回はそこで終わりです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開始：白い丸・スペース・F2&#x3000;&#x3000;全画面：F11&#x3000;&#x3000;中止：Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
ここまでの結果は記録に残ります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正解</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不正解</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チャレンジを中止しますか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>実施中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日時</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状態</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>これまでの結果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>各表示時間の正解率（正解/回数）と、最初の答えまでの時間の中央値。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>結果を見る(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を読み込めませんでした。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>まだチャレンジの記録がありません。
挑戦 → チャレンジ開始 で遊ぶと、ここに結果が並びます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>挑戦(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チャレンジ開始(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チャレンジ中止(&amp;Q)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マスク方式で遊ぶ(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>これまでの結果(&amp;R)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マスクモード</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>実施中のチャレンジを中止して、はじめからやり直しますか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>言語の選択を次回のために保存できませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos; は正しいコンポーネント名ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> という名前のコンポーネントはすでに存在します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> に代入できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不明なエラーが発生しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固定列の数が多すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固定行の数が多すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>グリッドのインデックスが範囲を超えています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> を読み込めません（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> バイトの記録に対して </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> バイトしかありません）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作成できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの使用量の上限を超えています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作が許可されていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>途中のフォルダーがフォルダーではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>入出力エラーが起きました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シンボリックリンクがループしています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>システムのエラー </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos; は正しい数値ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成績表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>トータル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>その他の記録</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今回：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>勝ち：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>負け：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>トータル：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>連勝：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>連敗：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>現在：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 連敗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 連勝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高クリア枚数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成績表をクリアしてもよろしいですか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリア</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最短時間</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示する数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>総合</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小さい順</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間(秒)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最短時間をクリアしてもよろしいですか？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
