// The one source of a test area's precompiled-header library: it compiles
// the header once, and the area's groups reuse it.
