#pragma once
// What window tests read past the window's public face, as a copy with named
// fields: the state no operation shows (the camera of the 3-D view, the
// result overlay and its signature, the drawings made, the draft on show,
// the bridge, the run's and the export's flags). Widgets are found by object
// name (window_widgets.h); stand-ins are given at construction
// (services_fake.h).
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"
#include "mcp/live_server.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"

namespace tarvex::ui {

struct WindowTestHook {
  struct View {
    std::array<double, 2> camera3d;         // yaw and pitch of the 3-D view, degrees
    base::Json result_profile;              // the overlay chosen, null for none
    base::Json drawn_result_profile;        // the overlay the 2-D drawing holds
    std::optional<std::pair<std::string, std::string>> profile_signature;
    int canvas_revision;                    // 2-D drawings so far
    base::Json preview_project;             // the draft on show, null for none
    bool bridge_made;                       // the window made its bridge server
    bool bridge_listening;                  // ... and it listens
    int bridge_held;                        // requests it holds while its user answers
    bool exporting;                         // a report export is under way
    bool analysis_succeeded;                // the last run ended with a result
    bool close_after_analysis;              // a close waits for the run's end
  };

  static View view(const MainWindow& w) {
    const MainWindowPrivate& d = *w.d_;
    return {.camera3d = d.camera3d,
            .result_profile = d.result_profile,
            .drawn_result_profile = d.host.result_profile,
            .profile_signature = d.profile_signature,
            .canvas_revision = d.host.canvas_revision,
            .preview_project = d.preview_project,
            .bridge_made = d.mcp_live != nullptr,
            .bridge_listening = d.mcp_live != nullptr && d.mcp_live->listening,
            .bridge_held = d.mcp_live != nullptr ? d.mcp_live->held_requests() : 0,
            .exporting = d.exporting,
            .analysis_succeeded = d.analysis_succeeded,
            .close_after_analysis = d.close_after_analysis};
  }
};

// Found by argument lookup from any namespace.
inline WindowTestHook::View window_view(const MainWindow& w) { return WindowTestHook::view(w); }

}  // namespace tarvex::ui
