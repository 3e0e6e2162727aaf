#pragma once

// The program's keyboard rules, kept by one filter over the whole
// application so that every window and dialog, and any control added later,
// follows them:
// - Tab and Shift+Tab leave a list or grid for the next or previous control;
//   the arrow keys move between its cells.
// - When a panel, pick list or dialog closes with the focus inside it, the
//   focus goes to a control of its window the user can see, never stays on a
//   hidden one where no key would reach it.
// Installed when the application starts (any program with a module window);
// calling it again does nothing.
void installKeyboardRules();
