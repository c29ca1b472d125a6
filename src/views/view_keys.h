// The codes the view's input handlers take: scroll codes of the table's
// scroll bars and the keys the table and the graph handle.
#pragma once

// Scroll codes of the table's scroll bars (vertical; the horizontal bar uses
// the first four as line left, line right, page left, page right).
enum {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Keys the table and the graph handle (key-down codes of the view).
enum { VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46 };
