#pragma once
// The "Visual guide" box of the input and step dialogs: one illustration of
// the resources' "guides" folder, chosen by a guide code and, for the loading
// guide "I-05", by the loading state written in its context text. The context
// text is also the box's tooltip. GUI thread only.
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <array>
#include <string_view>

#include "ui/kit/artwork/vector_art.h"

namespace tarvex::ui {

class GuideSlot : public QGroupBox {
 public:
  struct Default {
    std::string_view code;
    std::string_view artwork;  // illustration name, without ".svg"
  };
  // The eleven guide codes and the illustration each shows first.
  static constexpr std::array<Default, 11> DEFAULTS = {{
      {"I-01", "options-driven"},            // installation and the axial workflow
      {"I-02", "section-geometry"},          // lengths and batter of a section
      {"I-03", "capacity-compression"},      // resistance components of the capacity
      {"I-04", "transfer-curves"},           // shaft t-z and tip Q-w curves
      {"I-05", "loading-compression-load"},  // loading direction and control
      {"I-06", "soil-movement"},             // soil movement
      {"I-07", "transfer-modifiers"},        // scales of the transfer curves
      {"I-08", "load-test"},                 // a load test
      {"I-09", "tip-closed"},                // the pile tip condition
      {"I-10", "output-depths"},             // depths of the output curves
      {"I-11", "factors-nominal"},           // design basis and resistance factors
  }};

  // The box titled "Visual guide": at most 210 px high (285 for "I-06", whose
  // picture is at least 150 px high; the "I-05" picture is at least 108 px
  // high), margins 8, 8, 8 and 6 below, the picture its only item. Then
  // set_context(context). A code outside DEFAULTS throws NotFoundError; a
  // missing or unreadable picture throws VectorArt's InputError.
  GuideSlot(const QString& code, const QString& context, QWidget* parent = nullptr);

  // Shows another illustration of the "guides" folder; title, tooltip and
  // heights stay. Throws as VectorArt::set_artwork, keeping the old picture.
  void set_artwork(const QString& name);

  // The text becomes the context and the box's tooltip, as written. The
  // loading guide then shows "loading-<direction>-<control>": "uplift" when
  // the text contains "Uplift", else "compression"; "movement" when it
  // contains "Tip movement", else "load" (both case-sensitive). Other guides
  // keep their picture.
  void set_context(const QString& text);

  const QString& code() const { return code_; }
  // The current context text, in a label that is never shown.
  QLabel* context() const { return context_; }
  artwork::VectorArt* art() const { return art_; }

 private:
  const QString code_;
  QLabel* context_;
  artwork::VectorArt* art_;
};

}  // namespace tarvex::ui
