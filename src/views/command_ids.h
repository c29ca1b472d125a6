// Command identifiers of the menus, the toolbar and the accelerators. The
// numbers are those of the program's resources; the views and the main window
// both route by them.
#pragma once

enum {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE4 = 57619,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    ID_GRAPH_ALL = 32772,       // "グラフ全範囲(&A)"
    ID_GRAPH_REDRAW = 32773,    // "グラフの表示(&G)"
    ID_GRAPH_RANGE = 32774,     // "グラフ範囲指定(&R)"
    ID_CONDITIONS_SHOW = 32775, // "計測条件表示(&C)"
    ID_VALUE_CURSOR = 32776,    // "数値カーソル(&V)"
    ID_DISPLAY_SIZE = 32777,    // "表示サイズ設定(&S)"
    ID_NUMERIC_TABLE = 32778,   // "数値の表示(&N)"
    ID_LOGGER_SETUP = 32779,    // "動作条件設定(S)..."
    ID_LOGGER_READ = 32780,     // "温度計入力(&N)..."
    ID_MONITOR = 32781,         // "ﾘｱﾙﾀｲﾑﾓﾆﾀｰ(&M)..."
    ID_LOGGER_ERASE = 32782,    // "ＫＶ データ消去(&R)"
    ID_AUTO_SET = 32784,        // "動作の自動設定(&A)..."
    ID_GRAPH_LINE = 32785,      // "グラフの線種設定(&C)..."
    ID_TEXT_EXPORT = 32786,     // "テキスト変換(&T)..."
    ID_FIT_WINDOW = 32790,      // "ウィンドウに合わせる(&W)"
    ID_GRAPH_BACK = 32791,      // "戻る(&B)"
    ID_STATISTICS = 32820,      // "統計(&S)..."
    ID_LIMITS = 32821,          // "警告範囲の設定(&L)..."
    ID_REPORT_PRINT = 32822,    // "レポート印刷(&E)..."
};

// How a command stands at the moment: offered or greyed, ticked or not.
struct CCommandUi {
    int bEnabled = 0;
    int bChecked = 0;
};
