#pragma once

// The program's keyboard rules, kept by one filter over the whole
// application so that every window and dialog, and any control added later,
// follows them:
// - Tab and Shift+Tab leave a list or grid for the next or previous control;
//   the arrow keys move between its cells.
// - When a panel, pick list or dialog closes with the focus inside it, the
//   focus goes to a control of its window the user can see, never stays on a
//   hidden one where no key would reach it.
// - A control a panel or list lies over takes no key: Tab, and Enter where
//   it moves on as Tab does, pass it by, and a focus left on it when the
//   panel opens goes into the panel.
// - Enter on a push or tool button that has the focus presses it once, as
//   Space does, in every window; in a dialog it is that button, not the
//   default one, that Enter presses.
// - A tab that is not shown is chosen by no key and no wheel.
// - A field that takes the focus by a key or from the program is scrolled
//   into view in the scroll areas it lies in.
// - A list or grid that has the focus but no current row (an empty one)
//   shows a focus frame round its area.
// Installed when the application starts (any program with a module window);
// calling it again does nothing.
void installKeyboardRules();
