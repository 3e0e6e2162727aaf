#pragma once

// Creates every window of the program, hidden, in its fixed order: the
// start-up window first (the application's main window), the log-in window
// (which opens the connection) among the first. Registers the module windows
// with the toolbar and links the windows that read each other.
void createAllWindows();
