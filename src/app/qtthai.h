#pragma once

class QTranslator;

// Qt's own texts in Thai: the standard buttons, the file, print and
// page-setup dialogs and the edit menus speak the program's Thai translation
// of Qt (translations/qt_th.ts, built into the program), whatever language
// the desk's system is set to. Qt's widget dialogs are used throughout: a
// desktop's own dialogs would not take the translation. Call once, after
// the application object; false when the translation could not be loaded.
bool installQtThai();

// Loads the program's translation of Qt into `translator`.
bool loadQtThai(QTranslator &translator);
