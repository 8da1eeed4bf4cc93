#include "ui/dialogs/dialog_test_hook.h"
#include "support/data.h"
