#pragma once
// Texts that may hold a name typed by the user ("Pier <A>", a load case named
// "<b>Case 1</b>"), made safe to show literally in a tooltip or a message box.
// Qt renders such a text as HTML when it guesses that it is rich text, which
// would swallow the brackets; the guess is answered here with an escaped
// paragraph instead.
#include <QString>

namespace tarvex::ui {

// The text unchanged when Qt would show it as plain text anyway ("Pier 4",
// ""); otherwise an HTML paragraph that shows it as written, brackets and
// line breaks kept, white space wrapping normally ("Pier <A>" ->
// "<p>Pier &lt;A&gt;</p>").
QString plain_tip(const QString& text);

}  // namespace tarvex::ui
