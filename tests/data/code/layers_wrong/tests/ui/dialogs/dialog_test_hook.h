#pragma once
// A test hook of the fixture tree: no benchmark may include it.
