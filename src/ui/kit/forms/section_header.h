#pragma once
// The step band that heads every input step panel and workflow step dialog:
// the step's title, bold, at the left end of a horizontal colour band. Its
// look (30 px high, gradient, title font) comes from the stylesheet rules of
// "StepBand" and "StepBandText" alone.
#include <QString>
#include <QWidget>

namespace tarvex::ui {

// A new header owned by the caller: a box (margins 0, 0, 0, 6; spacing 5)
// holding the band, whose row (margins 9, 0, 9, 0) holds the title unchanged
// and a stretch. Input step panels pass a one-line subtitle and step dialogs
// an image name; neither is shown. An empty title keeps the band's height.
QWidget* section_header(const QString& title, const QString& subtitle = {},
                        const QString& image = {});

}  // namespace tarvex::ui
