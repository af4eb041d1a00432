// What the operator does to a dialog's window, for tests of the code above the window
// layer: real key, click and close events through the window library, which take the
// same way through the dialog as the operator's do. Nothing here names the library.
#pragma once

#include <string>

class CDialog;
class CTrackWindow;

enum class EOperatorKey { Return, Escape };

// Shows the dialog (building it first) and waits until it is the active window, so that
// the keyboard and the default button behave as on a desktop.
void ShowForOperator(CDialog& dlg);
// Is the dialog's window on screen (ended dialogs are hidden)?
bool IsWindowShown(const CDialog& dlg);
// Gives control `id` the keyboard focus and presses `key` there.
void PressKey(CDialog& dlg, int id, EOperatorKey key);
// Clicks push button or check box `id`.
void Click(CDialog& dlg, int id);
// Closes the window as its title bar's close box does.
void CloseWindow(CDialog& dlg);
// Empties text field `id` and types `text` into it key by key.
void TypeInto(CDialog& dlg, int id, const std::string& text);
// Is text field `id` marked as holding something it cannot use?
bool IsMarked(const CDialog& dlg, int id);

// The Track window: closed as its title bar's close box does, minimised as its minimise
// box does; each returns once the window library has handled it.
void CloseWindow(CTrackWindow& window);
void MinimiseWindow(CTrackWindow& window);
