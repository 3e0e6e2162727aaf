#pragma once

// Creates every window of the program, hidden, in its fixed order: the
// start-up window first (the application's main window), the log-in window
// (which opens the connection) among the first. Registers the module windows
// with the toolbar and links the windows that read each other.
void createAllWindows();

// The same in two steps. The windows the start-up picture and the log-in
// window need (start-up, about, log-in, session, connection settings)...
void createStartupWindows();
// ...and the module windows, which nothing needs before the log-in's OK
// (the start-up makes them while its picture is shown). Does nothing when
// they are there already.
void createModuleWindows();
