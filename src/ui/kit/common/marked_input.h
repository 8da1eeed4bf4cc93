#pragma once
// The words a dialog's refusal gives for the input it holds up: the input
// named as the dialog labels it, then why ("Water table elevation (≤ 0):
// Enter at most 0. Current value: 1"). A refusal that only says "correct the
// highlighted input" leaves the user to hunt for the red field and to guess
// its limit. GUI thread only.
#include <optional>

#include <QString>

class QWidget;

namespace tarvex::ui {

// label, ": " and reason; reason alone when it begins with label (a field's
// own sentence, "Diameter must be at least 0.001 mm."), label and a full
// stop when there is no reason ("Company.").
QString input_words(const QString& label, const QString& reason);

// The label a window shows for one of its inputs: a label whose buddy it is,
// else the row label of the form layout holding it (or an ancestor of it
// below window), else its accessible name, else the label the window's
// layout places beside or above it; without markup, mnemonics and trailing
// colons. Empty when none is found.
QString shown_label(const QWidget* input);

// The first marked input of window, in child order: a line edit carrying the
// error mark ("invalid"), then a table cell with a refusal under
// CELL_ERROR_ROLE (named "<header>, row <n>"); with its tooltip or the cell's
// message as the reason; shown inputs first, then those of a page not shown.
// Inputs of a nested dialog are left out. None when nothing is marked.
std::optional<QString> first_marked_input(const QWidget* window);

// headline, then one blank and first_marked_input of window when there is one.
QString with_marked_input(const QString& headline, const QWidget* window);

}  // namespace tarvex::ui
