#pragma once

class QWidget;

// Where the program's dialogs open: centred over the window they belong to
// (the window of their parent widget; the active window when they have no
// parent), kept on that window's screen. Never at the screen's corner.
void centreOnOwner(QWidget *dialog);

// Shows `dialog` centred over its owner's window, raised and active.
void showOverOwner(QWidget *dialog);
