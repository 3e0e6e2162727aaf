#pragma once
#include <QString>

// Skins are Qt style sheets in the folder `Skins` beside the program.

inline const QString kNoSkin = QStringLiteral("ไม่ใช้ Skins");

// Applies the skin chosen by name: kNoSkin or an empty name gives the plain
// look; any other name is the file of that (bare) name in the program folder's
// `Skins`. A missing or unreadable file returns false and changes nothing.
bool applySkin(const QString &choice);
// Applies the style sheet in `path`; false and nothing changed when it cannot
// be read or there is no widget application.
bool applySkinFile(const QString &path);
// The plain look.
void clearSkin();
