#pragma once
// Six project headers, one more than the window's header may name; the
// system headers and a name that is no file of src/ do not count.
#include <QMainWindow>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "generated/version.h"
#include "ui/dialogs/batch.h"
#include "ui/dialogs/editors.h"
#include "ui/dialogs/steps.h"
