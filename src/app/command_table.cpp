/*
 * Defines the menus, the toolbar order and the command texts as constant tables, and looks texts
 * up by command id. g_menuBar ties each menu title to its item array and length. CommandString
 * finds and translates the whole text of a command; CommandPrompt and CommandToolTip each cut
 * their part out of it at the line break.
 */
#include "app/command_table.h"

#include "platform/translation.h"
#include "views/command_ids.h"

const char* const APP_TITLE = "ＫＶ シリーズ用";
const char* const WINDOW_TITLE = "RI-RIZ";
const char* const DOCUMENT_NAME = "KVDATA";
const char* const OPEN_FILTER = "KV用ﾌｧｲﾙ (*.cvt)";
const char* const IDLE_MESSAGE = "ﾍﾙﾌﾟを表示するには [F1] を押してください。";
const char* const RECENT_PLACEHOLDER = "最近使ったﾌｧｲﾙ";
const char* const NOT_YET_MESSAGE = "この機能はまだありません。";

namespace {

// In a label, "&" marks the access key and the text after the tab is the shortcut shown beside it.
// A label only displays a shortcut and does not bind the key. Separators carry a null label, so
// code walking the items must check the id before using the text.
const CMenuItemDef kFileMenu[] = {
    {ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
    {ID_FILE_CLOSE, "閉じる(&C)\tCtrl+W"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    {MENU_SEPARATOR, nullptr},
    {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {ID_REPORT_PRINT, "レポート印刷(&E)..."},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀの設定(&R)..."},
    {MENU_SEPARATOR, nullptr},
    {MENU_RECENT_FILES, "最近使ったﾌｧｲﾙ"},
    {MENU_SEPARATOR, nullptr},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
};

const CMenuItemDef kViewMenu[] = {
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
};

const CMenuItemDef kDisplayMenu[] = {
    {ID_NUMERIC_TABLE, "数値の表示(&N)"},
    {ID_GRAPH_ALL, "グラフ全範囲(&A)"},
    {ID_GRAPH_REDRAW, "グラフの表示(&G)"},
    {ID_GRAPH_RANGE, "グラフ範囲指定(&R)"},
    {ID_GRAPH_BACK, "戻る(&B)\tBackspace"},
    {ID_CONDITIONS_SHOW, "計測条件表示(&C)"},
    {ID_VALUE_CURSOR, "数値カーソル(&V)"},
    {ID_DISPLAY_SIZE, "表示サイズ設定(&S)"},
    {ID_FIT_WINDOW, "ウィンドウに合わせる(&W)"},
};

const CMenuItemDef kControlMenu[] = {
    {ID_LOGGER_SETUP, "動作条件設定(S)..."},
    {ID_LOGGER_READ, "温度計入力(&N)..."},
    {ID_MONITOR, "ﾘｱﾙﾀｲﾑﾓﾆﾀｰ(&M)..."},
    {ID_LOGGER_ERASE, "ＫＶ データ消去(&R)"},
    {ID_AUTO_SET, "動作の自動設定(&A)..."},
    {ID_GRAPH_LINE, "グラフの線種設定(&C)..."},
};

const CMenuItemDef kProcessMenu[] = {
    {ID_TEXT_EXPORT, "テキスト変換(&T)..."},
    {ID_STATISTICS, "統計(&S)..."},
    {ID_LIMITS, "警告範囲の設定(&L)..."},
};

const CMenuItemDef kHelpMenu[] = {
    {ID_HELP_FINDER, "ﾄﾋﾟｯｸの検索(&H)"},
    {MENU_SEPARATOR, nullptr},
    {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

// Takes the length from the array's type, so adding an item to a menu needs no second edit:
// kViewMenu gives 2. A plain pointer would not compile.
template <int N>
constexpr int Count(const CMenuItemDef (&)[N])
{
    return N;
}

struct CCommandString {
    int nId;
    const char* psz;
};

// Each text is the prompt, a line break and the tool tip. The order is free because the search is
// linear, but with a repeated id only the first entry would be found. The four recent-file entries
// rely on consecutive ids from ID_FILE_MRU_FILE1 and have no line break, so they have a prompt and
// no tool tip.
const CCommandString kStrings[] = {
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙを新しい名前で保存\n名前をつけて保存"},
    {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更\n印刷設定"},
    {ID_FILE_MRU_FILE1, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 1, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 2, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 3, "指定のﾌｧｲﾙを開く"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {ID_NUMERIC_TABLE, "データの数値を表示。数値エディターとしても動作。\n数値表示"},
    {ID_GRAPH_ALL, "データの全範囲をグラフ表示。Ｘ，Ｙ軸変更可能。\nグラフ全範囲"},
    {ID_GRAPH_REDRAW, "表示条件を変更せずにグラフの再表示。\nグラフ表示"},
    {ID_GRAPH_RANGE, "グラフ上で指定した範囲を表示。\nグラフ範囲表示"},
    {ID_GRAPH_BACK, "ズームや範囲の変更の前のグラフに戻る。\n戻る"},
    {ID_CONDITIONS_SHOW, "データの計測条件を表示。\n計測条件"},
    {ID_VALUE_CURSOR, "グラフ上で指定した位置の数値を表示。\n数値カーソル"},
    {ID_DISPLAY_SIZE, "数値とグラフの表示サイズを設定。\n表示サイズ"},
    {ID_FIT_WINDOW, "数値とグラフをウィンドウの大きさに合わせて表示。\nウィンドウに合わせる"},
    {ID_LOGGER_SETUP, "ＫＶ ロガーの動作条件を設定。\n動作条件"},
    {ID_LOGGER_READ, "ロガーで計測したデータを取り込む。\n温度計入力"},
    {ID_MONITOR, "レコーダーとして動作。ディスプレー上にグラフ表示。\nﾘｱﾙﾀｲﾑﾓﾆﾀｰ"},
    {ID_LOGGER_ERASE, "ロガーが記録したデータを消去。\nデータ消去"},
    {ID_AUTO_SET, "ロガーの動作条件を自動設定する方法を指定。\n自動設定"},
    {ID_GRAPH_LINE, "グラフの線の太さと色を指定。\nグラフの線"},
    {ID_TEXT_EXPORT, "データをテキストファイルに変換。他のソフトに接続。\nテキスト変換"},
    {ID_STATISTICS, "全範囲または表示中の範囲の統計を表示。\n統計"},
    {ID_LIMITS, "チャンネルごとの警告範囲を設定。\n警告範囲の設定"},
    {ID_REPORT_PRINT, "統計とグラフのレポートを１ページに印刷。\nレポート印刷"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_HELP_FINDER, "ﾍﾙﾌﾟ ﾄﾋﾟｯｸの一覧\nﾍﾙﾌﾟ ﾄﾋﾟｯｸ"},
    {ID_CONTEXT_HELP, "ｸﾘｯｸされたﾎﾞﾀﾝ、ﾒﾆｭｰまたはｳｨﾝﾄﾞｳのﾍﾙﾌﾟを表示\nﾍﾙﾌﾟ"},
    {ID_HELP, "現在のﾀｽｸまたはｺﾏﾝﾄﾞのﾍﾙﾌﾟを表示\nﾍﾙﾌﾟ"},
};

}  // namespace

// The number of entries has to agree with MENU_COUNT: one too many does not compile, while one too
// few compiles and leaves a menu with null pointers.
const CMenuDef g_menuBar[MENU_COUNT] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu, Count(kFileMenu)},
    {"表示(&V)", kViewMenu, Count(kViewMenu)},
    {"ＫＶﾃﾞｰﾀ表示(&D)", kDisplayMenu, Count(kDisplayMenu)},
    {"ＫＶ 制御(&C)", kControlMenu, Count(kControlMenu)},
    {"ＫＶ ﾃﾞｰﾀ処理(&M)", kProcessMenu, Count(kProcessMenu)},
    {"ﾍﾙﾌﾟ(&H)", kHelpMenu, Count(kHelpMenu)},
};

// A 0 separates groups of buttons and is no command. The zeros count towards TOOLBAR_ENTRIES, so
// adding a group means raising it by the buttons and the gap.
const int g_nToolbarButtons[TOOLBAR_ENTRIES] = {
    ID_FILE_OPEN, ID_FILE_SAVE_AS, 0, ID_FILE_PRINT, 0,
    ID_NUMERIC_TABLE, ID_GRAPH_ALL, ID_GRAPH_RANGE, 0,
    ID_LOGGER_SETUP, ID_LOGGER_READ, ID_MONITOR, 0,
    ID_TEXT_EXPORT, 0,
    ID_APP_ABOUT, ID_CONTEXT_HELP,
};

// The text is translated as a whole, so a translation must keep the line break: without it the
// prompt would take the full text and the tool tip would be empty. An unknown id gives an empty
// string, and both callers pass that on.
QString CommandString(int nId)
{
    for (const CCommandString& c : kStrings)
        if (c.nId == nId)
            return Tr(c.psz);
    return QString();
}

QString CommandPrompt(int nId)
{
    const QString str = CommandString(nId);
    const int n = int(str.indexOf(QLatin1Char('\n')));
    // For ID_FILE_PRINT this returns "作業中のﾌｧｲﾙを印刷", and CommandToolTip returns "印刷".
    return n < 0 ? str : str.left(n);
}

QString CommandToolTip(int nId)
{
    const QString str = CommandString(nId);
    const int n = int(str.indexOf(QLatin1Char('\n')));
    // Without a line break there is no tool tip; the prompt is not used in its place.
    return n < 0 ? QString() : str.mid(n + 1);
}
