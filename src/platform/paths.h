#pragma once
#include <QString>

// Where things lie on this machine. Settings and the database hold Windows
// forms ("\\host\share\x", "C:\x", "\Items\x"); every path goes through
// localPath() before it is opened.

// The folder of the running program, ending in a separator.
QString programFolder();
// Points programFolder() elsewhere (tests, a portable install); empty restores it.
void setProgramFolder(const QString &folder);

// The installation folder: the folder that holds the program folder, as a
// local path ending in a separator, whatever the program folder is called.
// Programs and folders installed beside the program (the image-capture
// program, the backup program, plug-ins) are found there.
QString folderAboveProgram(const QString &programDir = programFolder());
// `relative` (separators of either kind) inside folderAboveProgram().
QString besideProgramFolder(const QString &programDir, const QString &relative);
// An outside program's file name as this platform names programs: with
// ".exe" on Windows, as given elsewhere ("Plugin/Ormic3").
QString programFileName(const QString &name);

// Network shares are reached under this folder: "\\host\share\rest" reads at
// "<networkRoot>/host/share/rest". Default "/mnt".
QString networkRoot();
void setNetworkRoot(const QString &folder);  // empty restores the default

// Drive paths: "C:\x\y" reads at "<driveRoot>/c/x/y". Default "/mnt".
QString driveRoot();
void setDriveRoot(const QString &folder);  // empty restores the default

// A Windows-form path as a local path: backslashes become separators, doubled
// separators count once (the program folder ends in one and the names added to
// it start with one). A path that is already local passes unchanged.
QString localPath(const QString &path);

// `base` + "\Items\" + `name`, as a local path. `base` is the program folder
// or the shared folder text; `name` is reduced to a bare name.
QString itemsFile(const QString &base, const QString &name);

// A file name from a settings file or a typed field, with every folder part
// dropped: "..\..\x.txt" -> "x.txt". Empty when nothing usable is left
// ("", ".", "..", "dir\").
QString bareFileName(const QString &name);

// `name`, reduced to a bare name, inside `folder` (any form), as a local path.
// Throws AppError when no bare name is left, so nothing outside is opened.
QString fileInFolder(const QString &folder, const QString &name);

// The serial device of a Windows port name: "COM1" -> "/dev/ttyS0",
// "COM2" -> "/dev/ttyS1". Empty for a name that is no COM port.
QString serialDevice(const QString &portName);
// Tests point a port at another device (a pseudo-terminal); an empty device
// removes the redirection.
void redirectSerialDevice(const QString &portName, const QString &device);
