#pragma once
// A figure's drawing painted where its picture stands in a laid-out piece:
// the PDF then holds the chart's lines as lines and its words as text, sharp
// at any zoom and found by a search, instead of a picture Qt's PDF engine
// stores as JPEG.
#include <QTextDocument>
#include <QUrl>
#include <string_view>

namespace tarvex::report {

// Gives doc the image resource name as a stand-in (the image keeps the size
// the HTML states) and paints drawing, QPicture data, scaled from its
// bounding rectangle into the image's place whenever doc paints that image;
// other images paint as before. Call before the HTML is set. False, with
// doc unchanged, when drawing cannot be read or has no size: the caller
// then gives the picture itself.
bool paint_drawing_for(QTextDocument& doc, const QUrl& name, std::string_view drawing);

}  // namespace tarvex::report
