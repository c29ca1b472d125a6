// The program's command resources: the menu bar with every item, the toolbar
// order, and each command's string "prompt\ntool tip".
#pragma once

#include <QString>

// An item of a menu: a command, a separator, or the place of the recent files.
enum { MENU_SEPARATOR = 0, MENU_RECENT_FILES = -1 };

struct CMenuItemDef {
    int nId;              // command id, MENU_SEPARATOR or MENU_RECENT_FILES
    const char* pszText;  // UTF-8; "\t" separates the accelerator text
};

struct CMenuDef {
    const char* pszTitle;
    const CMenuItemDef* pItems;
    int nItems;
};

enum { MENU_COUNT = 6, TOOLBAR_ENTRIES = 17, RECENT_FILE_COUNT = 4 };

extern const CMenuDef g_menuBar[MENU_COUNT];
// Toolbar buttons in order; 0 is a separator.
extern const int g_nToolbarButtons[TOOLBAR_ENTRIES];

// The command's string (prompt and tool tip separated by "\n"); empty for an
// unknown id.
QString CommandString(int nId);
// The status-bar prompt: the first half of the string.
QString CommandPrompt(int nId);
// The tool tip: the second half (empty when the string has none).
QString CommandToolTip(int nId);

// Texts of the frame.
extern const char* const APP_TITLE;         // "ＫＶ シリーズ用"
extern const char* const WINDOW_TITLE;      // "RI-RIZ"
extern const char* const DOCUMENT_NAME;     // "KVDATA"
extern const char* const OPEN_FILTER;       // "KV用ﾌｧｲﾙ (*.cvt)"
extern const char* const IDLE_MESSAGE;      // "ﾍﾙﾌﾟを表示するには [F1] を押してください。"
extern const char* const RECENT_PLACEHOLDER;  // "最近使ったﾌｧｲﾙ"
extern const char* const NOT_YET_MESSAGE;   // "この機能はまだありません。"
