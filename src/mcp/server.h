#pragma once
// `tarvex-cli --mcp`: the MCP server on standard input and output.

namespace tarvex::mcp {

// Looks for a window unless TARVEX_MCP_HEADLESS is exactly "1", switches the
// shared history on and serves until the client closes its side: 0. A server
// that cannot be set up (standard output closed) says why on standard error
// and returns 1.
int main();

}  // namespace tarvex::mcp
