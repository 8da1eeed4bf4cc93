#pragma once
// Display drafts: a detached copy of a project in display units, with depths
// shown as elevations when the project uses them, and its way back to SI that
// keeps every number the user did not change exactly as stored.
#include <array>
#include <optional>
#include <string_view>

#include "model/project.h"
#include "model/units.h"

namespace tarvex::model {

// Tables whose row depth is shown as an elevation (besides the depth of every
// shaft transfer curve).
inline constexpr std::array<std::string_view, 4> ELEVATION_ROWS{"settlement", "modifiers",
                                                                "output_depths", "cpt"};

// Convert a detached editing draft; never relabel stored values in place.
// to_display true: stored SI document -> Display draft in system; false: the
// way back. elevation_setting (use, surface in m) overrides the document's own
// setting, for reconversion after that setting changed. project is not changed.
// Fails with NotFoundError when a converted block or table is missing, WrongTypeError
// when a table is not an array, a block or row is not an object, or a converted
// field holds something other than a number.
Json convert(const Json& project, std::string_view system, bool to_display = true,
             std::optional<ElevationSetting> elevation_setting = std::nullopt);

// The draft, made from baseline, with its elevation rows shown under the
// draft's own elevation setting where the draft changed options.use_elevation
// or options.surface_elevation: each row goes back to its depth under
// baseline's setting (a row the draft left alone to its stored depth exactly)
// and is shown again under the new one, so the commit that follows keeps
// every stored depth. The options dialog reconverts as the user changes the
// setting; a command changes it in one step and its commit calls this first.
// A draft under baseline's own setting comes back as it is.
Json reconverted_draft(const Json& draft, std::string_view system, const Json& baseline);

// Keep unchanged values exact after unit round trips: draft (edited, in
// system) back to SI, where a value still showing what baseline shows, or
// within eight ULPs of its stored value, comes back exactly as stored.
Json canonical_draft(const Json& draft, std::string_view system, const Json& baseline);

}  // namespace tarvex::model
