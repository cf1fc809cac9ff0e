#pragma once
// What a screen reader learns of the window's plain parts: the toolbar's separators are
// separators (drawn as etched frames, they would be heard as nameless frames), and a list's or
// editor's scroll bars carry the name of what they scroll.

class QAbstractScrollArea;
class QFrame;

// Marks `separator` as a separator for assistive technology.
void exposeAsSeparator(QFrame *separator);

// Names the scroll bars of `area` after the area's own accessible name.
void nameScrollBars(QAbstractScrollArea *area);
