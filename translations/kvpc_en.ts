<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>kvpc</name>
    <message>
        <source>警告範囲の設定</source>
        <translation>Warning Limits</translation>
    </message>
    <message>
        <source>警告する</source>
        <translation>Warn</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Low limit</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>High limit</translation>
    </message>
    <message>
        <source>～</source>
        <translation>-</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1ch の下限が数値ではありません。</source>
        <translation>The low limit of ch %1 is not a number.</translation>
    </message>
    <message>
        <source>%1ch の上限が数値ではありません。</source>
        <translation>The high limit of ch %1 is not a number.</translation>
    </message>
    <message>
        <source>%1ch の下限か上限を入力してください。</source>
        <translation>Enter a low or a high limit for ch %1.</translation>
    </message>
    <message>
        <source>%1ch の下限は上限より小さくしてください。</source>
        <translation>The low limit of ch %1 must be below its high limit.</translation>
    </message>
    <message>
        <source>編集履歴: %1 件 (履歴なし)</source>
        <translation>Edit history: %1 entries (no history)</translation>
    </message>
    <message>
        <source>編集履歴: %1 件 (%2)</source>
        <translation>Edit history: %1 entries (%2)</translation>
    </message>
    <message>
        <source>検証済み</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>検証できません</source>
        <translation>cannot be verified</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>測定レポート</source>
        <translation>Measurement Report</translation>
    </message>
    <message>
        <source> (データ %1-%2 / 全 %3)</source>
        <translation> (records %1-%2 of %3)</translation>
    </message>
    <message>
        <source>データ</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>機種</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>機器番号</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>記録間隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>開始時刻</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>終了時刻</source>
        <translation>End</translation>
    </message>
    <message>
        <source>データ数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>MKT の ΔH</source>
        <translation>MKT ΔH</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>標準偏差</source>
        <translation>Std. dev.</translation>
    </message>
    <message>
        <source>逸脱回数</source>
        <translation>Excursions</translation>
    </message>
    <message>
        <source>逸脱時間</source>
        <translation>Time outside</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>作成者</source>
        <translation>Prepared by</translation>
    </message>
    <message>
        <source>確認者</source>
        <translation>Checked by</translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>統計</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>クリップボードにコピー</source>
        <translation>Copy to Clipboard</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>データがありません。</source>
        <translation>There are no data.</translation>
    </message>
    <message>
        <source>統計を計算できません。
%1</source>
        <translation>Cannot compute the statistics.
%1</translation>
    </message>
    <message>
        <source>統計を計算できません。</source>
        <translation>Cannot compute the statistics.</translation>
    </message>
    <message>
        <source>%1  %2  データ %3～%4 (%5 件)  %6 ～ %7</source>
        <translation>%1  %2  records %3-%4 (%5)  %6 - %7</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>最小の時刻</source>
        <translation>Time of min</translation>
    </message>
    <message>
        <source>最大の時刻</source>
        <translation>Time of max</translation>
    </message>
    <message>
        <source>下限外(秒)</source>
        <translation>Below (s)</translation>
    </message>
    <message>
        <source>上限外(秒)</source>
        <translation>Above (s)</translation>
    </message>
    <message>
        <source>最長逸脱(秒)</source>
        <translation>Longest (s)</translation>
    </message>
    <message>
        <source>最初の逸脱</source>
        <translation>First excursion</translation>
    </message>
    <message>
        <source>KVPCのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About KVPC</translation>
    </message>
    <message>
        <source>ＫＶシリーズ用標準ソフト Ver.5.40</source>
        <translation>KV Series Software Ver.5.40</translation>
    </message>
    <message>
        <source>ＫＶ シリーズ用</source>
        <translation>KV series</translation>
    </message>
    <message>
        <source>KV用ﾌｧｲﾙ (*.cvt)</source>
        <translation>KV files (*.cvt)</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟを表示するには [F1] を押してください。</source>
        <translation>For Help, press F1</translation>
    </message>
    <message>
        <source>最近使ったﾌｧｲﾙ</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>この機能はまだありません。</source>
        <translation>This function is not available yet.</translation>
    </message>
    <message>
        <source>開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)	Ctrl+W</source>
        <translation>&amp;Close	Ctrl+W</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>レポート印刷(&amp;E)...</source>
        <translation>Print R&amp;eport...</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀの設定(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰ(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>数値の表示(&amp;N)</source>
        <translation>&amp;Numeric Table</translation>
    </message>
    <message>
        <source>グラフ全範囲(&amp;A)</source>
        <translation>Whole Gr&amp;aph</translation>
    </message>
    <message>
        <source>グラフの表示(&amp;G)</source>
        <translation>Redraw &amp;Graph</translation>
    </message>
    <message>
        <source>グラフ範囲指定(&amp;R)</source>
        <translation>Graph &amp;Range</translation>
    </message>
    <message>
        <source>戻る(&amp;B)	Backspace</source>
        <translation>&amp;Back	Backspace</translation>
    </message>
    <message>
        <source>計測条件表示(&amp;C)</source>
        <translation>Measurement &amp;Conditions</translation>
    </message>
    <message>
        <source>数値カーソル(&amp;V)</source>
        <translation>&amp;Value Cursor</translation>
    </message>
    <message>
        <source>表示サイズ設定(&amp;S)</source>
        <translation>Display &amp;Size</translation>
    </message>
    <message>
        <source>ウィンドウに合わせる(&amp;W)</source>
        <translation>Fit to &amp;Window</translation>
    </message>
    <message>
        <source>動作条件設定(S)...</source>
        <translation>&amp;Set Operating Conditions...</translation>
    </message>
    <message>
        <source>温度計入力(&amp;N)...</source>
        <translation>&amp;Read Logger...</translation>
    </message>
    <message>
        <source>ﾘｱﾙﾀｲﾑﾓﾆﾀｰ(&amp;M)...</source>
        <translation>Real-time &amp;Monitor...</translation>
    </message>
    <message>
        <source>ＫＶ データ消去(&amp;R)</source>
        <translation>&amp;Erase KV Data</translation>
    </message>
    <message>
        <source>動作の自動設定(&amp;A)...</source>
        <translation>&amp;Automatic Setting...</translation>
    </message>
    <message>
        <source>グラフの線種設定(&amp;C)...</source>
        <translation>Graph &amp;Lines...</translation>
    </message>
    <message>
        <source>テキスト変換(&amp;T)...</source>
        <translation>&amp;Text Export...</translation>
    </message>
    <message>
        <source>統計(&amp;S)...</source>
        <translation>&amp;Statistics...</translation>
    </message>
    <message>
        <source>警告範囲の設定(&amp;L)...</source>
        <translation>Warning &amp;Limits...</translation>
    </message>
    <message>
        <source>ﾄﾋﾟｯｸの検索(&amp;H)</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About KVPC...</translation>
    </message>
    <message>
        <source>新規にﾌｧｲﾙを作成
新規ﾌｧｲﾙ</source>
        <translation>Create a new file
New</translation>
    </message>
    <message>
        <source>新規にﾌｧｲﾙを作成</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>新規ﾌｧｲﾙ</source>
        <translation>New</translation>
    </message>
    <message>
        <source>既存のﾌｧｲﾙを開く
開く</source>
        <translation>Open an existing file
Open</translation>
    </message>
    <message>
        <source>既存のﾌｧｲﾙを開く</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを閉じる
閉じる</source>
        <translation>Close the active file
Close</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを閉じる</source>
        <translation>Close the active file</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを上書きして保存
保存</source>
        <translation>Save the active file
Save</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを上書きして保存</source>
        <translation>Save the active file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを新しい名前で保存
名前をつけて保存</source>
        <translation>Save the active file under a new name
Save As</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを新しい名前で保存</source>
        <translation>Save the active file under a new name</translation>
    </message>
    <message>
        <source>名前をつけて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを印刷
印刷</source>
        <translation>Print the active file
Print</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを印刷</source>
        <translation>Print the active file</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>印刷ｲﾒｰｼﾞを表示
印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Show the printed pages
Print Preview</translation>
    </message>
    <message>
        <source>印刷ｲﾒｰｼﾞを表示</source>
        <translation>Show the printed pages</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更
印刷設定</source>
        <translation>Change the printer and printing options
Print Setup</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更</source>
        <translation>Change the printer and printing options</translation>
    </message>
    <message>
        <source>印刷設定</source>
        <translation>Print Setup</translation>
    </message>
    <message>
        <source>指定のﾌｧｲﾙを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示
終了</source>
        <translation>Quit the application; prompts to save files
Exit</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示</source>
        <translation>Quit the application; prompts to save files</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰの 表示/非表示
ﾂｰﾙ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰの 表示/非表示</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰの表示切り替え</source>
        <translation>Toggle Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示
ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え</source>
        <translation>Toggle Status Bar</translation>
    </message>
    <message>
        <source>データの数値を表示。数値エディターとしても動作。
数値表示</source>
        <translation>Show the data's values; also works as a value editor.
Numeric Table</translation>
    </message>
    <message>
        <source>データの数値を表示。数値エディターとしても動作。</source>
        <translation>Show the data's values; also works as a value editor.</translation>
    </message>
    <message>
        <source>数値表示</source>
        <translation>Numeric Table</translation>
    </message>
    <message>
        <source>データの全範囲をグラフ表示。Ｘ，Ｙ軸変更可能。
グラフ全範囲</source>
        <translation>Graph of the whole data. X and Y axes can be changed.
Whole Graph</translation>
    </message>
    <message>
        <source>データの全範囲をグラフ表示。Ｘ，Ｙ軸変更可能。</source>
        <translation>Graph of the whole data. X and Y axes can be changed.</translation>
    </message>
    <message>
        <source>グラフ全範囲</source>
        <translation>Whole Graph</translation>
    </message>
    <message>
        <source>表示条件を変更せずにグラフの再表示。
グラフ表示</source>
        <translation>Redraw the graph without changing its settings.
Redraw Graph</translation>
    </message>
    <message>
        <source>表示条件を変更せずにグラフの再表示。</source>
        <translation>Redraw the graph without changing its settings.</translation>
    </message>
    <message>
        <source>グラフ表示</source>
        <translation>Redraw Graph</translation>
    </message>
    <message>
        <source>グラフ上で指定した範囲を表示。
グラフ範囲表示</source>
        <translation>Show the range marked on the graph.
Graph Range</translation>
    </message>
    <message>
        <source>グラフ上で指定した範囲を表示。</source>
        <translation>Show the range marked on the graph.</translation>
    </message>
    <message>
        <source>グラフ範囲表示</source>
        <translation>Graph Range</translation>
    </message>
    <message>
        <source>ズームや範囲の変更の前のグラフに戻る。
戻る</source>
        <translation>Go back to the graph before the last zoom or range change.
Back</translation>
    </message>
    <message>
        <source>ズームや範囲の変更の前のグラフに戻る。</source>
        <translation>Go back to the graph before the last zoom or range change.</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>データの計測条件を表示。
計測条件</source>
        <translation>Show the data's measurement conditions.
Conditions</translation>
    </message>
    <message>
        <source>データの計測条件を表示。</source>
        <translation>Show the data's measurement conditions.</translation>
    </message>
    <message>
        <source>計測条件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>グラフ上で指定した位置の数値を表示。
数値カーソル</source>
        <translation>Show the values at the position marked on the graph.
Value Cursor</translation>
    </message>
    <message>
        <source>グラフ上で指定した位置の数値を表示。</source>
        <translation>Show the values at the position marked on the graph.</translation>
    </message>
    <message>
        <source>数値カーソル</source>
        <translation>Value Cursor</translation>
    </message>
    <message>
        <source>数値とグラフの表示サイズを設定。
表示サイズ</source>
        <translation>Set the display size of table and graph.
Display Size</translation>
    </message>
    <message>
        <source>数値とグラフの表示サイズを設定。</source>
        <translation>Set the display size of table and graph.</translation>
    </message>
    <message>
        <source>表示サイズ</source>
        <translation>Display Size</translation>
    </message>
    <message>
        <source>数値とグラフをウィンドウの大きさに合わせて表示。
ウィンドウに合わせる</source>
        <translation>Fit the table and graph to the window's size.
Fit to Window</translation>
    </message>
    <message>
        <source>数値とグラフをウィンドウの大きさに合わせて表示。</source>
        <translation>Fit the table and graph to the window's size.</translation>
    </message>
    <message>
        <source>ウィンドウに合わせる</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>ＫＶ ロガーの動作条件を設定。
動作条件</source>
        <translation>Set the operating conditions of the KV logger.
Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ ロガーの動作条件を設定。</source>
        <translation>Set the operating conditions of the KV logger.</translation>
    </message>
    <message>
        <source>動作条件</source>
        <translation>Operating Conditions</translation>
    </message>
    <message>
        <source>ロガーで計測したデータを取り込む。
温度計入力</source>
        <translation>Read the data measured by the logger.
Read Logger</translation>
    </message>
    <message>
        <source>ロガーで計測したデータを取り込む。</source>
        <translation>Read the data measured by the logger.</translation>
    </message>
    <message>
        <source>温度計入力</source>
        <translation>Read Logger</translation>
    </message>
    <message>
        <source>レコーダーとして動作。ディスプレー上にグラフ表示。
ﾘｱﾙﾀｲﾑﾓﾆﾀｰ</source>
        <translation>Work as a recorder, with a graph on the display.
Real-time Monitor</translation>
    </message>
    <message>
        <source>レコーダーとして動作。ディスプレー上にグラフ表示。</source>
        <translation>Work as a recorder, with a graph on the display.</translation>
    </message>
    <message>
        <source>ﾘｱﾙﾀｲﾑﾓﾆﾀｰ</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>ロガーが記録したデータを消去。
データ消去</source>
        <translation>Erase the data recorded by the logger.
Erase Data</translation>
    </message>
    <message>
        <source>ロガーが記録したデータを消去。</source>
        <translation>Erase the data recorded by the logger.</translation>
    </message>
    <message>
        <source>データ消去</source>
        <translation>Erase Data</translation>
    </message>
    <message>
        <source>ロガーの動作条件を自動設定する方法を指定。
自動設定</source>
        <translation>Choose how the logger's operating conditions are set automatically.
Automatic Setting</translation>
    </message>
    <message>
        <source>ロガーの動作条件を自動設定する方法を指定。</source>
        <translation>Choose how the logger's operating conditions are set automatically.</translation>
    </message>
    <message>
        <source>自動設定</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>グラフの線の太さと色を指定。
グラフの線</source>
        <translation>Choose the width and colour of the graph's lines.
Graph Lines</translation>
    </message>
    <message>
        <source>グラフの線の太さと色を指定。</source>
        <translation>Choose the width and colour of the graph's lines.</translation>
    </message>
    <message>
        <source>グラフの線</source>
        <translation>Graph Lines</translation>
    </message>
    <message>
        <source>データをテキストファイルに変換。他のソフトに接続。
テキスト変換</source>
        <translation>Export the data to a text file, for other programs.
Text Export</translation>
    </message>
    <message>
        <source>データをテキストファイルに変換。他のソフトに接続。</source>
        <translation>Export the data to a text file, for other programs.</translation>
    </message>
    <message>
        <source>テキスト変換</source>
        <translation>Text Export</translation>
    </message>
    <message>
        <source>全範囲または表示中の範囲の統計を表示。
統計</source>
        <translation>Show the statistics of the whole range or of the range shown.
Statistics</translation>
    </message>
    <message>
        <source>全範囲または表示中の範囲の統計を表示。</source>
        <translation>Show the statistics of the whole range or of the range shown.</translation>
    </message>
    <message>
        <source>チャンネルごとの警告範囲を設定。
警告範囲の設定</source>
        <translation>Set the warning limits of each channel.
Warning Limits</translation>
    </message>
    <message>
        <source>チャンネルごとの警告範囲を設定。</source>
        <translation>Set the warning limits of each channel.</translation>
    </message>
    <message>
        <source>統計とグラフのレポートを１ページに印刷。
レポート印刷</source>
        <translation>Print a one-page report of statistics and graph.
Print Report</translation>
    </message>
    <message>
        <source>統計とグラフのレポートを１ページに印刷。</source>
        <translation>Print a one-page report of statistics and graph.</translation>
    </message>
    <message>
        <source>レポート印刷</source>
        <translation>Print Report</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示
ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Show the program's information, version and copyright
About</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示</source>
        <translation>Show the program's information, version and copyright</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ ﾄﾋﾟｯｸの一覧
ﾍﾙﾌﾟ ﾄﾋﾟｯｸ</source>
        <translation>List of help topics
Help Topics</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ ﾄﾋﾟｯｸの一覧</source>
        <translation>List of help topics</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ ﾄﾋﾟｯｸ</source>
        <translation>Help Topics</translation>
    </message>
    <message>
        <source>ｸﾘｯｸされたﾎﾞﾀﾝ、ﾒﾆｭｰまたはｳｨﾝﾄﾞｳのﾍﾙﾌﾟを表示
ﾍﾙﾌﾟ</source>
        <translation>Show help on the button, menu or window clicked next
Help</translation>
    </message>
    <message>
        <source>ｸﾘｯｸされたﾎﾞﾀﾝ、ﾒﾆｭｰまたはｳｨﾝﾄﾞｳのﾍﾙﾌﾟを表示</source>
        <translation>Show help on the button, menu or window clicked next</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>現在のﾀｽｸまたはｺﾏﾝﾄﾞのﾍﾙﾌﾟを表示
ﾍﾙﾌﾟ</source>
        <translation>Show help on the current task or command
Help</translation>
    </message>
    <message>
        <source>現在のﾀｽｸまたはｺﾏﾝﾄﾞのﾍﾙﾌﾟを表示</source>
        <translation>Show help on the current task or command</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ＫＶﾃﾞｰﾀ表示(&amp;D)</source>
        <translation>KV &amp;Data</translation>
    </message>
    <message>
        <source>ＫＶ 制御(&amp;C)</source>
        <translation>KV &amp;Control</translation>
    </message>
    <message>
        <source>ＫＶ ﾃﾞｰﾀ処理(&amp;M)</source>
        <translation>KV Process&amp;ing</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ＫＶ シリーズ用 ヘルプ</source>
        <translation>KV series Help</translation>
    </message>
    <message>
        <source>ヘルプの本文が見つかりません。</source>
        <translation>The help text is missing.</translation>
    </message>
    <message>
        <source>このデータには記録がありません。</source>
        <translation>This data set holds no records.</translation>
    </message>
    <message>
        <source>ロガーの処理中はファイルを開けません。</source>
        <translation>Files cannot be opened while the logger is busy.</translation>
    </message>
    <message>
        <source>ファイルを開けません。
</source>
        <translation>Cannot open the file.
</translation>
    </message>
    <message>
        <source>ファイルを開けません。</source>
        <translation>Cannot open the file.</translation>
    </message>
    <message>
        <source>
ＫＶ シリーズのデータファイルではありません。</source>
        <translation>
It is not a data file of the KV series.</translation>
    </message>
    <message>
        <source>ＫＶ シリーズのデータファイルではありません。</source>
        <translation>It is not a data file of the KV series.</translation>
    </message>
    <message>
        <source>以前のデータが %1 に残っています。</source>
        <translation>The earlier data is kept as %1.</translation>
    </message>
    <message>
        <source>すべてのﾌｧｲﾙ (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>ＭＳ ゴシック</source>
        <translation>ＭＳ ゴシック</translation>
    </message>
    <message>
        <source>ｶﾅ</source>
        <translation>KANA</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰ</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>データの読み込みを中止（Esc）</source>
        <translation>Cancel reading the data (Esc)</translation>
    </message>
    <message>
        <source>データ名称</source>
        <translation>Data name</translation>
    </message>
    <message>
        <source>計測周期</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>開始年月日</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>外部同期</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>横軸の設定に矛盾があります。</source>
        <translation>The time axis settings contradict each other.</translation>
    </message>
    <message>
        <source>ＫＶ－２</source>
        <translation>KV-2</translation>
    </message>
    <message>
        <source>ＫＶ－５Ａ</source>
        <translation>KV-5A</translation>
    </message>
    <message>
        <source>ＫＶ－５Ｂ</source>
        <translation>KV-5B</translation>
    </message>
    <message>
        <source>ＫＶ－５Ｃ</source>
        <translation>KV-5C</translation>
    </message>
    <message>
        <source>ＫＶ－７Ａ</source>
        <translation>KV-7A</translation>
    </message>
    <message>
        <source>ＫＶ－７Ｂ</source>
        <translation>KV-7B</translation>
    </message>
    <message>
        <source>ＫＶ－７Ｃ</source>
        <translation>KV-7C</translation>
    </message>
    <message>
        <source>自動設定の指定</source>
        <translation>Automatic Setting</translation>
    </message>
    <message>
        <source>マニュアル</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>条件の呼出</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>使用チャンネル数</source>
        <translation>Channels used</translation>
    </message>
    <message>
        <source> チャンネル設定 </source>
        <translation> Channels </translation>
    </message>
    <message>
        <source>限定</source>
        <translation>Only</translation>
    </message>
    <message>
        <source>使用チャンネル</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>センサー選択</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>外部同期計測</source>
        <translation>External sync</translation>
    </message>
    <message>
        <source>レベル同期</source>
        <translation>Level sync</translation>
    </message>
    <message>
        <source>トリガー</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>信号Ｌ(↓)</source>
        <translation>Signal L(↓)</translation>
    </message>
    <message>
        <source>信号Ｈ(↑)</source>
        <translation>Signal H(↑)</translation>
    </message>
    <message>
        <source>温度トリガー指定</source>
        <translation>Temperature trigger</translation>
    </message>
    <message>
        <source>温度の上昇で開始</source>
        <translation>Start on rising</translation>
    </message>
    <message>
        <source>温度の下降で開始</source>
        <translation>Start on falling</translation>
    </message>
    <message>
        <source>指定温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source> 計測周期設定 </source>
        <translation> Period </translation>
    </message>
    <message>
        <source>計測周期設定</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>１／８秒～２時間</source>
        <translation>1/8 s to 2 hours</translation>
    </message>
    <message>
        <source>１／４秒～２時間</source>
        <translation>1/4 s to 2 hours</translation>
    </message>
    <message>
        <source>開始日時設定</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>年,月,日,時,分,秒</source>
        <translation>Y, M, D, h, m, s</translation>
    </message>
    <message>
        <source> 使用したメモリー </source>
        <translation> Memory used </translation>
    </message>
    <message>
        <source> 自動設定の選択 </source>
        <translation> Automatic setting </translation>
    </message>
    <message>
        <source>設定条件１</source>
        <translation>Set 1</translation>
    </message>
    <message>
        <source>設定条件２</source>
        <translation>Set 2</translation>
    </message>
    <message>
        <source>機器 No</source>
        <translation>Device No</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>設定呼出</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>設定記憶</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>設定条件２に記憶しました。</source>
        <translation>Stored as Set 2.</translation>
    </message>
    <message>
        <source>設定条件１に記憶しました。</source>
        <translation>Stored as Set 1.</translation>
    </message>
    <message>
        <source> 未使用</source>
        <translation> Unused</translation>
    </message>
    <message>
        <source> 終了</source>
        <translation> Ended</translation>
    </message>
    <message>
        <source>計測データがあります。消去しますか？</source>
        <translation>The logger holds measured data. Erase it?</translation>
    </message>
    <message>
        <source>タイマーが動作せず自動設定できません。</source>
        <translation>The timer does not run: automatic setting is not possible.</translation>
    </message>
    <message>
        <source>使用チャンネル数が矛盾しています。</source>
        <translation>The number of channels used is inconsistent.</translation>
    </message>
    <message>
        <source>計測周期の指定が速すぎます。</source>
        <translation>The measurement period is too fast.</translation>
    </message>
    <message>
        <source>開始時間の指定が不正です。</source>
        <translation>The start time is not valid.</translation>
    </message>
    <message>
        <source>開始時間が現在時よりまえです。</source>
        <translation>The start time is before the present time.</translation>
    </message>
    <message>
        <source>指定温度はー８０～７００℃の範囲です。</source>
        <translation>The temperature must be from -80 to 700 °C.</translation>
    </message>
    <message>
        <source>%1のセンサーを選択して下さい。</source>
        <translation>Choose the sensor of %1.</translation>
    </message>
    <message>
        <source>計測途中で動作条件は変更できません。</source>
        <translation>The operating conditions cannot be changed while measuring.</translation>
    </message>
    <message>
        <source>動作条件を初期化します。</source>
        <translation>The operating conditions are reset.</translation>
    </message>
    <message>
        <source>外部同期は８チャンネル動作のみです。</source>
        <translation>External sync works with 8 channels only.</translation>
    </message>
    <message>
        <source>外部同期は７チャンネル動作のみです。</source>
        <translation>External sync works with 7 channels only.</translation>
    </message>
    <message>
        <source>外部同期は４チャンネル動作のみです。</source>
        <translation>External sync works with 4 channels only.</translation>
    </message>
    <message>
        <source>ＫＶ－２　動作条件設定</source>
        <translation>KV-2 Operating Conditions</translation>
    </message>
    <message>
        <source>４ch</source>
        <translation>4 ch</translation>
    </message>
    <message>
        <source>２ch限定</source>
        <translation>2 ch only</translation>
    </message>
    <message>
        <source>１ch限定</source>
        <translation>1 ch only</translation>
    </message>
    <message>
        <source>ＫＶ－５Ａ　動作条件設定</source>
        <translation>KV-5A Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ－５Ｂ　動作条件設定</source>
        <translation>KV-5B Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ－５Ｃ　動作条件設定</source>
        <translation>KV-5C Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ－７Ａ　動作条件設定</source>
        <translation>KV-7A Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ－７Ｂ　動作条件設定</source>
        <translation>KV-7B Operating Conditions</translation>
    </message>
    <message>
        <source>ＫＶ－７Ｃ　動作条件設定</source>
        <translation>KV-7C Operating Conditions</translation>
    </message>
    <message>
        <source>１／８秒</source>
        <translation>1/8 s</translation>
    </message>
    <message>
        <source>１／４秒</source>
        <translation>1/4 s</translation>
    </message>
    <message>
        <source>１／２秒</source>
        <translation>1/2 s</translation>
    </message>
    <message>
        <source>　　１ 秒</source>
        <translation>  1 s</translation>
    </message>
    <message>
        <source>　　２ 秒</source>
        <translation>  2 s</translation>
    </message>
    <message>
        <source>　　３ 秒</source>
        <translation>  3 s</translation>
    </message>
    <message>
        <source>　　５ 秒</source>
        <translation>  5 s</translation>
    </message>
    <message>
        <source>　１０ 秒</source>
        <translation> 10 s</translation>
    </message>
    <message>
        <source>　２０ 秒</source>
        <translation> 20 s</translation>
    </message>
    <message>
        <source>　３０ 秒</source>
        <translation> 30 s</translation>
    </message>
    <message>
        <source>　　１ 分</source>
        <translation>  1 min</translation>
    </message>
    <message>
        <source>　　２ 分</source>
        <translation>  2 min</translation>
    </message>
    <message>
        <source>　　３ 分</source>
        <translation>  3 min</translation>
    </message>
    <message>
        <source>　　５ 分</source>
        <translation>  5 min</translation>
    </message>
    <message>
        <source>　１０ 分</source>
        <translation> 10 min</translation>
    </message>
    <message>
        <source>　２０ 分</source>
        <translation> 20 min</translation>
    </message>
    <message>
        <source>　３０ 分</source>
        <translation> 30 min</translation>
    </message>
    <message>
        <source>　 １時間</source>
        <translation>  1 hour</translation>
    </message>
    <message>
        <source>　 ２時間</source>
        <translation>  2 hours</translation>
    </message>
    <message>
        <source>KV-SN03(-70～-25℃)</source>
        <translation>KV-SN03(-70～-25℃)</translation>
    </message>
    <message>
        <source>KV-SN04(-50～ 0℃)</source>
        <translation>KV-SN04(-50～ 0℃)</translation>
    </message>
    <message>
        <source>KV-SN06(-25～30℃)</source>
        <translation>KV-SN06(-25～30℃)</translation>
    </message>
    <message>
        <source>KV-SN08( 0～ 60℃)</source>
        <translation>KV-SN08( 0～ 60℃)</translation>
    </message>
    <message>
        <source>KV-SN11(30～ 90℃)</source>
        <translation>KV-SN11(30～ 90℃)</translation>
    </message>
    <message>
        <source>KV-SN14(60～120℃)</source>
        <translation>KV-SN14(60～120℃)</translation>
    </message>
    <message>
        <source>KV-SN15(90～150℃)</source>
        <translation>KV-SN15(90～150℃)</translation>
    </message>
    <message>
        <source>JIS-B(  0 ～1820℃)</source>
        <translation>JIS-B(  0 ～1820℃)</translation>
    </message>
    <message>
        <source>JIS-R(-50 ～1760℃)</source>
        <translation>JIS-R(-50 ～1760℃)</translation>
    </message>
    <message>
        <source>JIS-S(-50 ～1760℃)</source>
        <translation>JIS-S(-50 ～1760℃)</translation>
    </message>
    <message>
        <source>JIS-K(-270～1370℃)</source>
        <translation>JIS-K(-270～1370℃)</translation>
    </message>
    <message>
        <source>JIS-T(-270～ 400℃)</source>
        <translation>JIS-T(-270～ 400℃)</translation>
    </message>
    <message>
        <source>JIS-J(-210～1200℃)</source>
        <translation>JIS-J(-210～1200℃)</translation>
    </message>
    <message>
        <source>JIS-E(-270～1000℃)</source>
        <translation>JIS-E(-270～1000℃)</translation>
    </message>
    <message>
        <source>JIS-N(-270～1300℃)</source>
        <translation>JIS-N(-270～1300℃)</translation>
    </message>
    <message>
        <source>W/Re-1( 0～2320℃)</source>
        <translation>W/Re-1( 0～2320℃)</translation>
    </message>
    <message>
        <source>　電　　　圧</source>
        <translation> Voltage</translation>
    </message>
    <message>
        <source>　平均電圧</source>
        <translation> Mean voltage</translation>
    </message>
    <message>
        <source>%1ﾁｬﾝﾈﾙ</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>設定条件１または設定条件２を指定して下さい。</source>
        <translation>Choose Set 1 or Set 2.</translation>
    </message>
    <message>
        <source>２５０ポイント</source>
        <translation>250 points</translation>
    </message>
    <message>
        <source>５００ポイント</source>
        <translation>500 points</translation>
    </message>
    <message>
        <source>　　１ 時間</source>
        <translation>  1 hour</translation>
    </message>
    <message>
        <source>　　３ 時間</source>
        <translation>  3 hours</translation>
    </message>
    <message>
        <source>　　６ 時間</source>
        <translation>  6 hours</translation>
    </message>
    <message>
        <source>　１２ 時間</source>
        <translation> 12 hours</translation>
    </message>
    <message>
        <source>　　１ 日</source>
        <translation>  1 day</translation>
    </message>
    <message>
        <source>　　２ 日</source>
        <translation>  2 days</translation>
    </message>
    <message>
        <source>　　５ 日</source>
        <translation>  5 days</translation>
    </message>
    <message>
        <source>　１０ 日</source>
        <translation> 10 days</translation>
    </message>
    <message>
        <source>計測周期を選択して下さい。</source>
        <translation>Choose the measurement period.</translation>
    </message>
    <message>
        <source>横軸(時間)を選択して下さい。</source>
        <translation>Choose the time axis.</translation>
    </message>
    <message>
        <source>１画面に表示するデータが少なすぎます。</source>
        <translation>Too few points for one screen.</translation>
    </message>
    <message>
        <source>温度の範囲指定が正しくありません。</source>
        <translation>The temperature range is not valid.</translation>
    </message>
    <message>
        <source>電圧の範囲指定が正しくありません。</source>
        <translation>The voltage range is not valid.</translation>
    </message>
    <message>
        <source>リアルタイムモニター　動作条件設定</source>
        <translation>Real-time Monitor Operating Conditions</translation>
    </message>
    <message>
        <source>２秒 ～ ２時間</source>
        <translation>2 s to 2 hours</translation>
    </message>
    <message>
        <source>横軸(時間)の選択</source>
        <translation>Time axis</translation>
    </message>
    <message>
        <source> 温度軸の設定 </source>
        <translation> Temperature axis </translation>
    </message>
    <message>
        <source>最大値℃</source>
        <translation>Max °C</translation>
    </message>
    <message>
        <source>最小値℃</source>
        <translation>Min °C</translation>
    </message>
    <message>
        <source> 電圧軸の設定 </source>
        <translation> Voltage axis </translation>
    </message>
    <message>
        <source>最大値ｍＶ</source>
        <translation>Max mV</translation>
    </message>
    <message>
        <source>最小値ｍＶ</source>
        <translation>Min mV</translation>
    </message>
    <message>
        <source>自動設定の選択</source>
        <translation>Automatic setting</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>終 了</source>
        <translation>End</translation>
    </message>
    <message>
        <source>開いているファイルと同名では保存できません。</source>
        <translation>Cannot save under the name of the open file.</translation>
    </message>
    <message>
        <source>データファイルを読み込めません。</source>
        <translation>Cannot read the data file.</translation>
    </message>
    <message>
        <source>テキストファイルを書き込めません。</source>
        <translation>Cannot write the text file.</translation>
    </message>
    <message>
        <source>／</source>
        <translation>/</translation>
    </message>
    <message>
        <source>データ変換中  </source>
        <translation>Exporting  </translation>
    </message>
    <message>
        <source>変換終了</source>
        <translation>Export finished</translation>
    </message>
    <message>
        <source>変換するデータの指定がありません。</source>
        <translation>No data chosen to export.</translation>
    </message>
    <message>
        <source>ポイント数の大小関係が正しくありません。</source>
        <translation>The start point is after the end point.</translation>
    </message>
    <message>
        <source>終了ポイントが大きすぎます。</source>
        <translation>The end point is too large.</translation>
    </message>
    <message>
        <source>テキストファイル (*.txt) を指定してください。</source>
        <translation>Give a text file (*.txt).</translation>
    </message>
    <message>
        <source>ＫＶ データのテキスト変換</source>
        <translation>Text Export of KV Data</translation>
    </message>
    <message>
        <source> 変 換 デ ー タ </source>
        <translation> Data to export </translation>
    </message>
    <message>
        <source>ポイント数</source>
        <translation>Point No.</translation>
    </message>
    <message>
        <source>日時データ</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>１ch</source>
        <translation>1 ch</translation>
    </message>
    <message>
        <source>２ch</source>
        <translation>2 ch</translation>
    </message>
    <message>
        <source>３ch</source>
        <translation>3 ch</translation>
    </message>
    <message>
        <source>５ch</source>
        <translation>5 ch</translation>
    </message>
    <message>
        <source>６ch</source>
        <translation>6 ch</translation>
    </message>
    <message>
        <source>７ch</source>
        <translation>7 ch</translation>
    </message>
    <message>
        <source>８ch</source>
        <translation>8 ch</translation>
    </message>
    <message>
        <source> 変 換 範 囲 </source>
        <translation> Range </translation>
    </message>
    <message>
        <source>開始ポイント</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>終了ポイント</source>
        <translation>End point</translation>
    </message>
    <message>
        <source>計測数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>変換条件の自動呼出</source>
        <translation>Recall export settings automatically</translation>
    </message>
    <message>
        <source>温度計入力と同時変換</source>
        <translation>Export with each logger read-out</translation>
    </message>
    <message>
        <source>リアルタイムモニターと同時変換</source>
        <translation>Export with the real-time monitor</translation>
    </message>
    <message>
        <source>格納名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>条件呼出</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>条件記憶</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>テキストファイルを作成できません。
</source>
        <translation>Cannot create the text file.
</translation>
    </message>
    <message>
        <source>テキストファイルを作成できません。</source>
        <translation>Cannot create the text file.</translation>
    </message>
    <message>
        <source>データを正しく取り込めません。</source>
        <translation>The data could not be read correctly.</translation>
    </message>
    <message>
        <source>ＵＳＢポートがオープンできません</source>
        <translation>Cannot open the USB port</translation>
    </message>
    <message>
        <source>ＫＶシリーズを接続して下さい。</source>
        <translation>Connect a KV series logger.</translation>
    </message>
    <message>
        <source>設定できませんでした。</source>
        <translation>The conditions could not be set.</translation>
    </message>
    <message>
        <source>消去できませんでした。</source>
        <translation>The data could not be erased.</translation>
    </message>
    <message>
        <source>計測データがあります。消去しますか。</source>
        <translation>The logger holds measured data. Erase it?</translation>
    </message>
    <message>
        <source>タイマーが動作しません。</source>
        <translation>The timer does not run.</translation>
    </message>
    <message>
        <source>ロガーからデータを取り出せません。：</source>
        <translation>Cannot take data from the logger: </translation>
    </message>
    <message>
        <source>計測データ数： </source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>タイムアウトエラー。</source>
        <translation>Time-out error.</translation>
    </message>
    <message>
        <source>データ読み込み中  </source>
        <translation>Reading data  </translation>
    </message>
    <message>
        <source>記録したデータがありません。</source>
        <translation>The logger has recorded no data.</translation>
    </message>
    <message>
        <source>ＫＶシリーズの時間データが異常です。</source>
        <translation>The KV series logger's time data are invalid.</translation>
    </message>
    <message>
        <source>変換器をこのユーザーが使えるようにするには、udev 規則 60-kvpc.rules を入れて（kvpc パッケージと root での "make install" が入れます）、変換器を抜いてから差し直してください。</source>
        <translation>To let this user use the converter, install the udev rule 60-kvpc.rules (the kvpc package and "make install" as root install it), then unplug the converter and plug it in again.</translation>
    </message>
    <message>
        <source>または %1 のグループに入ってから（sudo usermod -aG %2 $USER）、ログインし直してください。</source>
        <translation> Or join the group of %1 (sudo usermod -aG %2 $USER) and log in again.</translation>
    </message>
    <message>
        <source>変換器が見つかりません。USB シリアル変換器（/dev/ttyUSB*）も FTDI の USB 装置（%1）も接続されていません。ケーブルと変換器を確かめてください。</source>
        <translation>No converter found. Neither a USB serial converter (/dev/ttyUSB*) nor an FTDI USB device (%1) is connected. Check the cable and the converter.</translation>
    </message>
    <message>
        <source>（アクセス権なし）</source>
        <translation> (no access)</translation>
    </message>
    <message>
        <source>見つかった変換器：%1。--device で選んでください。</source>
        <translation>Converters found: %1. Choose one with --device.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 は他のプログラム（同じ変換器を使う kvpc、kvpc-cli や端末プログラム）が使用中です。終わってからやり直してください。</source>
        <translation>%1 is in use by another program (kvpc, kvpc-cli or a terminal program using the same converter). Try again when it has finished.</translation>
    </message>
    <message>
        <source> (アクセスが拒否されました)</source>
        <translation> (access denied)</translation>
    </message>
    <message>
        <source>アクセスが拒否されました</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>装置が見つかりません（取り外されました）</source>
        <translation>device not found (unplugged)</translation>
    </message>
    <message>
        <source>他のプログラムが使用中です</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>オープンできません（libftdi1 エラー %1%2）</source>
        <translation>cannot open (libftdi1 error %1%2)</translation>
    </message>
    <message>
        <source>ftdi:%1: このシリアル番号の変換器は接続されていません</source>
        <translation>ftdi:%1: no converter with this serial number is connected</translation>
    </message>
    <message>
        <source>ftdi: %1 を読み込めません（Debian パッケージ libftdi1-2）</source>
        <translation>ftdi: cannot load %1 (Debian package libftdi1-2)</translation>
    </message>
    <message>
        <source>ftdi: FTDI 変換器（%1）が接続されていません</source>
        <translation>ftdi: no FTDI converter (%1) is connected</translation>
    </message>
    <message>
        <source>整数を入力してください。</source>
        <translation>Enter an integer.</translation>
    </message>
    <message>
        <source>%1 から %2 までの整数を入力してください。</source>
        <translation>Enter an integer from %1 to %2.</translation>
    </message>
    <message>
        <source>%1 文字以内で入力してください。</source>
        <translation>Enter at most %1 characters.</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>通常のファイルで、シリアルデバイスではありません</source>
        <translation>a regular file, not a serial device</translation>
    </message>
    <message>
        <source>シリアルデバイスではありません（端末ではありません）</source>
        <translation>not a serial device (not a terminal)</translation>
    </message>
    <message>
        <source>ありません</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>入出力エラー</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>オープンできません（%1）</source>
        <translation>cannot open (%1)</translation>
    </message>
    <message>
        <source>tty: USB シリアル変換器（/dev/ttyUSB*）が接続されていません</source>
        <translation>tty: no USB serial converter (/dev/ttyUSB*) is connected</translation>
    </message>
    <message>
        <source>ＫＶー２</source>
        <translation>KV-2</translation>
    </message>
    <message>
        <source>ＫＶー７</source>
        <translation>KV-7</translation>
    </message>
    <message>
        <source>ＫＶー５</source>
        <translation>KV-5</translation>
    </message>
    <message>
        <source>%Y年%m月%d日  %H時%M分%S秒</source>
        <translation>%Y-%m-%d  %H:%M:%S</translation>
    </message>
    <message>
        <source>%Y年%m月%d日&#13;
  %H時%M分%S秒</source>
        <translation>%Y-%m-%d&#13;
  %H:%M:%S</translation>
    </message>
    <message>
        <source>%Y年%m月%d日&#13;</source>
        <translation>%Y-%m-%d&#13;</translation>
    </message>
    <message>
        <source>  %H時%M分%S秒</source>
        <translation>  %H:%M:%S</translation>
    </message>
    <message>
        <source>ｃｈ</source>
        <translation>ch</translation>
    </message>
    <message>
        <source>平均電圧</source>
        <translation>Mean voltage</translation>
    </message>
    <message>
        <source>電    圧</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>冷接点温</source>
        <translation>Cold junction</translation>
    </message>
    <message>
        <source>ＫＶ シリーズの計測条件</source>
        <translation>KV series measurement conditions</translation>
    </message>
    <message>
        <source>使用センサー</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>最大値</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>最小値</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>名前を付けて保存できませんでした。</source>
        <translation>Save As failed.</translation>
    </message>
    <message>
        <source>名前を付けて保存  </source>
        <translation>Save As  </translation>
    </message>
    <message>
        <source> ／ </source>
        <translation> / </translation>
    </message>
    <message>
        <source>処理終了</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>このデータのファイルはデータ数が揃っていません。
（%1 は %2 件、%3 は %4 件）
全ファイルにある %2 件のデータで続けますか？</source>
        <translation>The files of this data set hold different numbers of records.
(%1 has %2, %3 has %4)
Go on with the %2 records that every file holds?</translation>
    </message>
    <message>
        <source>このデータのファイルはデータ数が揃っていません。</source>
        <translation>The files of this data set hold different numbers of records.</translation>
    </message>
    <message>
        <source>（%1 は %2 件、%3 は %4 件）</source>
        <translation>(%1 has %2, %3 has %4)</translation>
    </message>
    <message>
        <source>全ファイルにある %2 件のデータで続けますか？</source>
        <translation>Go on with the %2 records that every file holds?</translation>
    </message>
    <message>
        <source>ｍ秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>分</source>
        <translation> min</translation>
    </message>
    <message>
        <source>時間</source>
        <translation> h</translation>
    </message>
    <message>
        <source>データの名称        </source>
        <translation>Data name           </translation>
    </message>
    <message>
        <source>計測したデータ数    </source>
        <translation>Records             </translation>
    </message>
    <message>
        <source>計  測  周  期      </source>
        <translation>Period              </translation>
    </message>
    <message>
        <source>計測開始日時        </source>
        <translation>Start time          </translation>
    </message>
    <message>
        <source>機 器 番 号         </source>
        <translation>Device No.          </translation>
    </message>
    <message>
        <source>外部同期の条件      </source>
        <translation>External sync       </translation>
    </message>
    <message>
        <source> 計測条件の詳細</source>
        <translation> measurement conditions</translation>
    </message>
    <message>
        <source>計測チャンネル、センサーの種類、最大値、最小値</source>
        <translation>Channel, sensor type, maximum, minimum</translation>
    </message>
    <message>
        <source>表示サイズの設定</source>
        <translation>Display Size</translation>
    </message>
    <message>
        <source>表示サイズの指定</source>
        <translation>Display size</translation>
    </message>
    <message>
        <source>５０～２００％</source>
        <translation>50 to 200 %</translation>
    </message>
    <message>
        <source>グラフの線種選択</source>
        <translation>Graph Lines</translation>
    </message>
    <message>
        <source>ディスプレー</source>
        <translation>Display</translation>
    </message>
    <message>
        <source> 色の種類 </source>
        <translation> Colour </translation>
    </message>
    <message>
        <source>線の種類</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>細線</source>
        <translation>Thin</translation>
    </message>
    <message>
        <source>中線</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>太線</source>
        <translation>Thick</translation>
    </message>
    <message>
        <source>極太線</source>
        <translation>Heavy</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>ﾃﾞﾌｫﾙﾄ</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>計測年月日</source>
        <translation>      Date</translation>
    </message>
    <message>
        <source>  計測時刻</source>
        <translation>      Time</translation>
    </message>
    <message>
        <source>      日数</source>
        <translation>      Days</translation>
    </message>
    <message>
        <source>    時間数</source>
        <translation>     Hours</translation>
    </message>
    <message>
        <source>      分数</source>
        <translation>   Minutes</translation>
    </message>
    <message>
        <source>      秒数</source>
        <translation>   Seconds</translation>
    </message>
    <message>
        <source>開始日時 %Y年%m月%d日 %H時%M分%S秒</source>
        <translation>Start %Y-%m-%d %H:%M:%S</translation>
    </message>
    <message>
        <source>印刷中</source>
        <translation>Printing</translation>
    </message>
    <message>
        <source>レポートを作成できません。
</source>
        <translation>Cannot create the report.
</translation>
    </message>
    <message>
        <source>レポートを作成できません。</source>
        <translation>Cannot create the report.</translation>
    </message>
    <message>
        <source>印刷できません。プリンタが設定されていません。</source>
        <translation>Cannot print: no printer is set up.</translation>
    </message>
    <message>
        <source>印刷できません。次のプリンタが見つかりません。
</source>
        <translation>Cannot print: this printer is not found:
</translation>
    </message>
    <message>
        <source>印刷できません。次のプリンタが見つかりません。</source>
        <translation>Cannot print: this printer is not found:</translation>
    </message>
    <message>
        <source>、  </source>
        <translation>,  </translation>
    </message>
    <message>
        <source>印刷中 %1／%2</source>
        <translation>Printing %1/%2</translation>
    </message>
    <message>
        <source>データファイルには印刷できません。</source>
        <translation>Cannot print to a data file.</translation>
    </message>
    <message>
        <source>印刷を開始できません。</source>
        <translation>Cannot start printing.</translation>
    </message>
    <message>
        <source>PDF ファイルを作成できません。</source>
        <translation>Cannot create the PDF file.</translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>幅に合わせる</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>ページ全体</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>最初のページ</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>前のページ</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>次のページ</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>最後のページ</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>1 ページ表示</source>
        <translation>One page</translation>
    </message>
    <message>
        <source>見開き表示</source>
        <translation>Facing pages</translation>
    </message>
    <message>
        <source>全ページ表示</source>
        <translation>All pages</translation>
    </message>
    <message>
        <source>ページ設定</source>
        <translation>Page setup</translation>
    </message>
    <message>
        <source>修正した値をファイルに書き込めません。
</source>
        <translation>Cannot write the corrected value to the file.
</translation>
    </message>
    <message>
        <source>修正した値をファイルに書き込めません。</source>
        <translation>Cannot write the corrected value to the file.</translation>
    </message>
    <message>
        <source>計 測 日 時</source>
        <translation>Date &amp; time</translation>
    </message>
    <message>
        <source>ロガーの準備を待っています。あと %1 秒</source>
        <translation>Waiting for the logger: %1 s left</translation>
    </message>
    <message>
        <source>動作条件を書き込みました。</source>
        <translation>The operating conditions were written.</translation>
    </message>
    <message>
        <source>計測データを消去しました。</source>
        <translation>The recorded data were erased.</translation>
    </message>
    <message>
        <source>消去を待っています。あと %1 秒</source>
        <translation>Waiting to erase: %1 s left</translation>
    </message>
    <message>
        <source>カーソル位置：　</source>
        <translation>Cursor: </translation>
    </message>
    <message>
        <source>読み込みを中止しました。%1 件の記録を残しました。</source>
        <translation>Reading cancelled; %1 records were kept.</translation>
    </message>
    <message>
        <source>読み込みを中止しました。記録はありません。</source>
        <translation>Reading cancelled; no records were kept.</translation>
    </message>
</context>
</TS>
